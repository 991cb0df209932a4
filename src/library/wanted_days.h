// The days a reading of the library looks for, and the test of a line's month,
// day and day-of-week columns against them.
//
// A reading may look for one day (the selected day, the usual case) or for up to
// `most_days` days at once, so that each library file is read once however many
// days are reported. Each wanted day is a Gregorian date with its own day of the
// week. A line dated 29 February counts on 29 February and, in a year without that
// day, on 1 March; the day-of-week column is checked against the wanted day on
// which the line counts (1 March, then).
//
//   WantedDays days;                        // or WantedDays::selected_day()
//   days.add({2003, 6, 14, 6});
//   days.add({2003, 6, 15, 0});
//   for (auto link = days.first(month, day); link != WantedDays::none; link = days.next(link))
//       if (days.weekday_fits(days.day_of(link), weekday_number))
//           ... the line counts on days[days.day_of(link)]
#pragma once

#include <cstddef>
#include <cstdint>

struct WantedDay {
    std::int32_t year;  // historical: no year 0, -1 is 1 BC
    std::int32_t month; // [1, 12]
    std::int32_t day;   // [1, days in the month]
    std::int32_t dow;   // [0, 6], 0 for Sunday
};

class WantedDays {
  public:
    using Index = std::uint16_t;
    // A day and the 366 after it.
    static constexpr std::size_t most_days = 367;
    static constexpr Index none = 0xFFFF;

    WantedDays();
    // The selected day of `greg` alone; `greg` must hold a checked date and its
    // day of the week.
    static WantedDays selected_day();

    // Adds a valid date (not added before); false, adding nothing, when
    // `most_days` days are wanted already. Indexes count from 0 in the order of
    // adding.
    bool add(const WantedDay& day);
    std::size_t size() const { return size_; }
    const WantedDay& operator[](std::size_t index) const { return days_[index]; }

    // The wanted days on which a line with the month and day fields `month` and
    // `day` (any values) counts form a chain of links, in the order of adding:
    // the first link, or `none` when there is no such day.
    Index first(std::int32_t month, std::int32_t day) const {
        return month >= 0 && month < month_slots && day >= 0 && day < day_slots ? first_[month][day]
                                                                                : none;
    }
    // The link after `link` in its chain, or `none`.
    Index next(Index link) const { return links_[link].next; }
    // The index of the wanted day that `link` stands for.
    Index day_of(Index link) const { return links_[link].day; }
    // Whether a line whose day-of-week column reads `weekday_number` ([0, 9]; 0
    // for every day, 1 to 6 for Monday to Saturday) counts on wanted day `index`.
    bool weekday_fits(Index index, std::int32_t weekday_number) const {
        return weekday_number == 0 || weekday_number == days_[index].dow;
    }

    // The test before a line is parsed: false only when the line's month and day
    // columns (columns 2 to 5, as four bytes in memory order) are four digits
    // that name no wanted day; columns of any other form are parsed in full.
    bool may_count(std::uint32_t columns) const {
        // Computed without a branch: the lines of other days, nearly all of them,
        // pass through here and nothing else.
        const std::uint32_t digits = columns & low_nibbles;
        const std::uint32_t folded = digits | (digits >> 4);
        const std::uint32_t key = (folded & 0xFFu) | ((folded >> 8) & 0xFF00u); // [0, 65535]
        const bool named = (named_[key / 64] >> (key % 64)) & 1u;
        return !all_digits(columns) | named;
    }

    // The quick test a search makes of many lines at once, before may_count,
    // by three of a line's columns: its month field's second byte
    // (`units_of_month`), its day field's first (`tens_of_day`) and second
    // (`units_of_day`). Each has a table of 16 bytes, indexed by the byte's low
    // four bits; each bit of an entry stands for a set of months and days and
    // is set where the column's byte rules out every day of that set. A line
    // whose month and day units are digits ('0' to '9') cannot count when the
    // three entries together set all eight bits (ruled_out_by): no wanted day
    // then has that month's and day's digits. Any other byte there, blanks and
    // signs included, rules out nothing, so that a search offers the line to
    // may_count. A day's first byte counts by its low four bits alone: a blank
    // ' ' as '0', as the field reads it; one past 3, a tab or a sign among them,
    // rules out nothing. A search of days within two months (as 29 February for 1
    // March) rules out the lines of every other day of the month, a wider one
    // those whose month or day units no wanted day has.
    static constexpr std::size_t units_of_month = 0;
    static constexpr std::size_t tens_of_day = 1;
    static constexpr std::size_t units_of_day = 2;
    static constexpr std::uint8_t ruled_out_by = 0xFF;
    const std::uint8_t* search_table(std::size_t column) const { return search_[column]; }

  private:
    static constexpr std::uint32_t zeros = 0x30303030u;       // '0' in every byte
    static constexpr std::uint32_t low_nibbles = 0x0F0F0F0Fu; // a digit's value

    // Whether each of the four bytes is an ASCII digit. Below '0' the
    // subtraction, above '9' the addition sets the byte's top bit; a borrow or
    // carry runs only out of a byte that has already failed.
    static constexpr bool all_digits(std::uint32_t bytes) {
        constexpr std::uint32_t past_nine = 0x46464646u; // 0x80 - ('9' + 1)
        constexpr std::uint32_t top_bits = 0x80808080u;
        return (((bytes - zeros) | (bytes + past_nine)) & top_bits) == 0;
    }

    void link(std::int32_t month, std::int32_t day, Index index);

    struct Link {
        Index day;
        Index next;
    };

    static constexpr std::int32_t month_slots = 13; // months [0, 12]
    static constexpr std::int32_t day_slots = 32;   // days [0, 31]
    WantedDay days_[most_days];
    std::size_t size_ = 0;
    Index first_[month_slots][day_slots];
    // A bit for each month and day, four digits, that a wanted day takes, keyed
    // by the digits' values as four nibbles, the first digit lowest.
    static constexpr std::size_t key_count = 1u << 16;
    std::uint64_t named_[key_count / 64] = {};
    // The days linked, a bit for each day [0, 31], by their month's units
    // digit, from which search_ is made afresh when a month's units digit
    // joins them.
    std::uint32_t linked_days_[10] = {};
    void make_search_tables();
    alignas(16) std::uint8_t search_[3][16] = {};
    // A day counts for its own date and, 1 March of a common year, for 29 February.
    Link links_[2 * most_days];
    std::size_t link_count_ = 0;
};
