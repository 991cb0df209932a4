// The input is an address book (a .vcf file). Whatever its bytes, the cards
// read give dates of the calendar and names that the library lines they make
// can carry: each line is one line, of a kind the reader takes, its fixed
// columns a real month and day, its text without a control character.
#include "fuzz_support.h"

#include "dates/scaldate.h"
#include "library/contacts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using tevo_fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Contacts contacts =
        read_contacts(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const ContactDate& date : contacts.dates) {
        check(date.kind == event_birthday || date.kind == event_anniversary, "a kind read");
        check(date.month >= 1 && date.month <= 12, "a month of the year");
        check(date.day >= 1 &&
                  date.day <= days_in_month(static_cast<std::uint32_t>(date.year),
                                            static_cast<std::uint32_t>(date.month)),
              "a day of the month");
        check(date.year >= 0 && date.year <= 9999, "a year of four digits");
        check(!date.name.empty(), "a name");
        for (const char c : date.name) {
            check(!(static_cast<unsigned char>(c) < 0x20 || c == 0x7F), "no control in a name");
        }
    }
    const std::string lines = contacts_as_lines(contacts);
    std::size_t newlines = 0;
    for (const char c : lines) {
        newlines += c == '\n' ? 1 : 0;
    }
    check(newlines == contacts.dates.size(), "a line a date");
    for (const ContactProblem& problem : contacts.problems) {
        check(problem.line >= 1 && !problem.reason.empty(), "a problem names its line");
    }
    return 0;
}
