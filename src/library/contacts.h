// Contacts: the birthdays and anniversaries of an address book in vCard form
// (versions 2.1, 3.0 and 4.0), read as the events of a library file.
//
// A card gives a birthday from its BDAY and an anniversary from its ANNIVERSARY
// (or X-ANNIVERSARY, as version 3.0 address books write it), each under the
// card's FN, or its N (given names before the family name) when it has no FN.
// Content lines are unfolded (a line that begins with a blank or a tab continues
// the one before), quoted-printable values decoded (their soft line breaks
// joined), ISO-8859-1 values made UTF-8, and the text escapes of FN and N
// undone. A date is YYYYMMDD, YYYY-MM-DD, --MMDD or --MM-DD (no year), with or
// without a time after a "T"; the year 0000, and the year X-APPLE-OMIT-YEAR
// names, stand for none. Names and groups of properties are read in any letter
// case.
//
// A card without a usable date, and a date that cannot be read, are passed over
// and kept as problems, with the line that shows them, for the check of library
// files.
#pragma once

#include "library/library.h"
#include "library/line_pass.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ContactDate {
    EventKind kind;     // event_birthday or event_anniversary
    std::int32_t month; // [1, 12]
    std::int32_t day;   // [1, the days of the month]
    std::int32_t year;  // [1, 9999], 0 for none
    std::string name;   // UTF-8 as the card has it, no control character
    std::size_t line;   // where the date's property begins, counted from 1
};

struct ContactProblem {
    std::size_t line;   // counted from 1
    std::string reason; // "card without a birthday or anniversary", ...
    std::string text;   // the content line, unfolded
};

struct Contacts {
    std::vector<ContactDate> dates;       // in the order of the cards
    std::vector<ContactProblem> problems; // in the order of the lines
};

// Reads the cards of `bytes`. Throws std::bad_alloc.
Contacts read_contacts(std::string_view bytes);

// Whether `name` ends in ".vcf", letter case ignored.
bool is_contacts_name(const char* name);

// The dates as the lines of a library file, one a date, in their order:
// "B03011958 Mum\n", the year blank when there is none. Throws std::bad_alloc.
std::string contacts_as_lines(const Contacts& contacts);

// The bytes of a vCard file as the lines of a library file (contacts_as_lines):
// the first read takes the whole of `file`. A read error of `file` is its own;
// memory that runs out fails the read with ENOMEM.
class ContactsSource final : public ByteSource {
  public:
    explicit ContactsSource(ByteSource& file) : file_(file) {}
    ssize_t read(char* buffer, std::size_t size) override;

  private:
    bool convert();

    ByteSource& file_;
    bool converted_ = false;
    std::string lines_;
    std::size_t served_ = 0;
};
