#include "front/place.h"

#include "dates/digits.h"
#include "library/trace.h"
#include "state/state.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double most_latitude = 90;
constexpr double most_longitude = 180;
constexpr double minutes_per_degree = 60;
constexpr double seconds_per_degree = 3600;
// A zone table of the time zone database is some 20 KB; a file larger than this
// is no zone table and is not read.
constexpr std::size_t largest_zone_table = 1 << 20;
constexpr char default_zone_folder[] = "/usr/share/zoneinfo";
constexpr char system_zone_link[] = "/etc/localtime";
constexpr const char* zone_tables[] = {"zone1970.tab", "zone.tab"};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal number: a sign, digits, a point and digits, at least one digit in all;
// read here and not by strtod, whose decimal point is the locale's.
std::optional<double> decimal(std::string_view text) {
    text = trimmed(text);
    double sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    constexpr std::size_t most_digits = 20; // far more than any degree needs
    double value = 0;
    double scale = 1;
    bool point = false;
    std::size_t digits = 0;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (is_digit(c) && digits < most_digits) {
            ++digits;
            value = value * 10 + (c - '0');
            scale *= point ? 10 : 1;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return sign * value / scale;
}

// Digits of `text` from `start`, `count` of them, as a number; none if any is not
// a digit.
std::optional<int> digits_at(std::string_view text, std::size_t start, std::size_t count) {
    if (start + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = start; i < start + count; ++i) {
        if (!is_digit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// One ISO 6709 angle: a sign and `degree_digits` digits of degrees, two of
// minutes and, when `with_seconds`, two of seconds.
std::optional<double> iso_angle(std::string_view text, std::size_t degree_digits,
                                bool with_seconds) {
    constexpr std::size_t field = 2;
    if (text.size() != 1 + degree_digits + field + (with_seconds ? field : 0) ||
        (text[0] != '+' && text[0] != '-')) {
        return std::nullopt;
    }
    const auto degrees = digits_at(text, 1, degree_digits);
    const auto minutes = digits_at(text, 1 + degree_digits, field);
    const auto seconds = with_seconds ? digits_at(text, 1 + degree_digits + field, field) : 0;
    constexpr int below_sixty = 60;
    if (!degrees || !minutes || !seconds || *minutes >= below_sixty || *seconds >= below_sixty) {
        return std::nullopt;
    }
    const double angle = *degrees + *minutes / minutes_per_degree + *seconds / seconds_per_degree;
    return text[0] == '-' ? -angle : angle;
}

// "+DDMM+DDDMM" or "+DDMMSS+DDDMMSS".
std::optional<Place> iso_place(std::string_view text) {
    constexpr std::size_t short_form = 11;
    constexpr std::size_t long_form = 15;
    if (text.size() != short_form && text.size() != long_form) {
        return std::nullopt;
    }
    const bool with_seconds = text.size() == long_form;
    const std::size_t split = with_seconds ? 7 : 5;
    const auto latitude = iso_angle(text.substr(0, split), 2, with_seconds);
    const auto longitude = iso_angle(text.substr(split), 3, with_seconds);
    if (!latitude || !longitude || std::abs(*latitude) > most_latitude ||
        std::abs(*longitude) > most_longitude) {
        return std::nullopt;
    }
    return Place{*latitude, *longitude};
}

// The tab-separated field `index` of `line`.
std::string_view field_of(std::string_view line, std::size_t index) {
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            return {};
        }
        line.remove_prefix(tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

const char* zone_folder() {
    const char* folder = std::getenv("TZDIR");
    return folder != nullptr && *folder != '\0' ? folder : default_zone_folder;
}

// The whole of a regular file of at most largest_zone_table bytes; none for
// anything else. Opened without waiting, so that a FIFO in its place cannot stall
// the run.
std::optional<std::string> small_file(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    struct stat status {};
    std::optional<std::string> text;
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uintmax_t>(status.st_size) <= largest_zone_table) {
        text.emplace(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t size = 0;
        while (size < text->size()) {
            const ssize_t got = read(file, text->data() + size, text->size() - size);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            size += static_cast<std::size_t>(got);
        }
        text->resize(size);
    }
    close(file);
    return text;
}

// The name of the file `zone` links to, relative to the zone folder; empty when
// it is no link into the folder.
std::string linked_zone(const std::string& folder, const std::string& zone) {
    char resolved_folder[PATH_MAX];
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved_folder) == nullptr ||
        realpath((folder + "/" + zone).c_str(), resolved) == nullptr) {
        return "";
    }
    const std::size_t length = std::strlen(resolved_folder);
    if (std::strncmp(resolved, resolved_folder, length) != 0 || resolved[length] != '/') {
        return "";
    }
    return resolved + length + 1;
}

// The place of `zone` in the folder's tables; none, with the reason in `why`.
std::optional<Place> zone_place(const std::string& zone, std::string* why) {
    const std::string folder = zone_folder();
    bool any_table = false;
    const std::string names[] = {zone, linked_zone(folder, zone)};
    for (const char* table_name : zone_tables) {
        const auto table = small_file(folder + "/" + table_name);
        if (!table) {
            continue;
        }
        any_table = true;
        for (const std::string& name : names) {
            if (!name.empty()) {
                if (const auto place = place_in_zone_table(*table, name)) {
                    return place;
                }
            }
        }
    }
    *why = any_table
               ? "the zone `" + zone + "` is not listed in " + folder + "/zone1970.tab or zone.tab"
               : "no zone1970.tab or zone.tab can be read in " + folder;
    return std::nullopt;
}

// TZ's zone: its name, a leading ':' dropped, and a path into the zone folder
// made relative to it; with TZ unset or empty, the zone /etc/localtime links to.
std::string own_zone() {
    const char* tz = std::getenv("TZ");
    std::string name;
    if (tz != nullptr && *tz != '\0') {
        name = tz[0] == ':' ? tz + 1 : tz;
    } else {
        std::array<char, PATH_MAX> target{};
        const ssize_t length = readlink(system_zone_link, target.data(), target.size() - 1);
        name.assign(target.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
        constexpr std::string_view marker = "zoneinfo/";
        const std::size_t at = name.rfind(marker);
        name = at == std::string::npos ? "" : name.substr(at + marker.size());
    }
    const std::string folder = std::string(zone_folder()) + "/";
    if (name.compare(0, folder.size(), folder) == 0) {
        name.erase(0, folder.size());
    }
    return name;
}

std::optional<Place> find_place() {
    const char* wanted = std::getenv("TEVO_PLACE");
    std::string why;
    if (wanted != nullptr && *wanted != '\0') {
        if (const auto place = place_from_coordinates(wanted)) {
            return place;
        }
        if (const auto place = zone_place(wanted, &why)) {
            return place;
        }
        std::fprintf(stderr,
                     "warning: TEVO_PLACE `%s` is neither LAT,LON in degrees nor a listed time "
                     "zone: no Sun line\n",
                     wanted);
        return std::nullopt;
    }
    const std::string zone = own_zone();
    if (zone.empty()) {
        why = "neither TEVO_PLACE nor the time zone gives a place";
    } else if (const auto place = zone_place(zone, &why)) {
        return place;
    }
    if (mopts.debug) {
        debug_trace("debug: no Sun line: %s\n", why.c_str());
    }
    return std::nullopt;
}

} // namespace

std::optional<Place> sun_place() {
    static const std::optional<Place> place = find_place();
    return place;
}

std::optional<Place> place_from_coordinates(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto latitude = decimal(text.substr(0, comma));
    const auto longitude = decimal(text.substr(comma + 1));
    if (!latitude || !longitude || std::abs(*latitude) > most_latitude ||
        std::abs(*longitude) > most_longitude) {
        return std::nullopt;
    }
    return Place{*latitude, *longitude};
}

std::optional<Place> place_in_zone_table(std::string_view table, std::string_view zone) {
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
        if (line.empty() || line.front() == '#' || field_of(line, 2) != zone) {
            continue;
        }
        if (const auto place = iso_place(field_of(line, 1))) {
            return place;
        }
    }
    return std::nullopt;
}
