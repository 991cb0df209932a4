#include "front/screens.h"

#include "front/build_config.h"
#include "front/library_folders.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void print_lines(const char* const* lines) {
    for (; *lines != nullptr; ++lines) {
        std::fputs(*lines, stdout);
    }
}

// The build date in the form "Jun 14 2003" and time "12:56:24": from
// SOURCE_DATE_EPOCH when the build set it, for reproducible builds, else the
// compiler's own.
struct BuildStamp {
    char date[16];
    char time[16];
};

BuildStamp build_stamp() {
#ifdef TEVO_BUILD_EPOCH
    // The compiler's clock stays out of the binary, so that two builds from the
    // same sources and epoch are identical.
    BuildStamp stamp{"??? ?? ????", "??:??:??"};
    const std::time_t epoch = TEVO_BUILD_EPOCH;
    std::tm utc{};
    if (gmtime_r(&epoch, &utc) != nullptr) {
        std::strftime(stamp.date, sizeof stamp.date, "%b %e %Y", &utc);
        std::strftime(stamp.time, sizeof stamp.time, "%H:%M:%S", &utc);
    }
#else
    BuildStamp stamp{__DATE__, __TIME__};
#endif
    return stamp;
}

} // namespace

void show_banner() {
    std::fputs("Quillon Vespertide version 1.20pre1 -- Jun 14 2003\n", stdout);
    std::fputs("Copyright (C) 2026 the tevo authors. Released under the MIT License.\n", stdout);
}

void show_usage(std::int32_t code) {
    static const char* const lines[] = {
        "\n",
        "usage: tevo [arguments] [library files]\n",
        "\n",
        "Arguments:\n",
        "(+/-)c(x)       Add/remove calendar x\n",
        "-fdd[mm[yyyy]]  Force date in format ddmmyyyy\n",
        "-h              Print this usage information\n",
        "-l(+/-)         Enable/disable library support\n",
        "-v              Print version information\n",
        "\n",
        "Who is Jesus Christ?\n",
        "   " TEVO_QUESTION_URL "\n",
        "\n",
        "For further information, see the enclosed documentation or:\n",
        "   " TEVO_PROJECT_URL "\n",
        "\n",
        "More arguments:\n",
        "+a[n]           Add the events of the next n days (1 to 366, 7 without n)\n",
        "+y              Show how many years each event is on its day\n",
        "+j              Write the report as one JSON document\n",
        "-fyyyy-mm-dd    Force date in ISO 8601 form\n",
        "-lib:name       Read the library file or pattern name\n",
        "+d              Trace the files and patterns searched\n",
        "--help          Print this usage information\n",
        "--version       Print version information\n",
        "+call           Add all calendars, the further ones too (-call removes them)\n",
        "+c(x)           Add a further calendar x, off by default: i Islamic,\n",
        "                co Coptic, et Ethiopian, w ISO week\n",
        nullptr,
    };
    show_banner();
    print_lines(lines);
    std::exit(code != 0 ? EXIT_FAILURE : EXIT_SUCCESS);
}

void show_version() {
    static const char* const lines[] = {
        "\n",
        "TEVO\n",
        "   " TEVO_PROJECT_URL "\n",
        "   " TEVO_PROJECT_URL2 "\n",
        "\n",
        "Who is Jesus Christ?\n",
        "   " TEVO_QUESTION_URL "\n",
        "\n",
        "Portions of this program are in the public domain or belong to their authors.\n",
        "For further information, see the enclosed documentation.\n",
        nullptr,
    };
    show_banner();
    const BuildStamp stamp = build_stamp();
    std::printf("\nCompiled on %s at %s using %s.\n", stamp.date, stamp.time, TEVO_TOOLCHAIN);
    if (const char* tz = std::getenv("TZ")) {
        std::printf("Environment variable 'TZ' set to '%s'.\n", tz);
    } else {
        std::fputs("Unknown timezone.\n", stdout);
    }
    print_lines(lines);
    std::fputs("\nLibrary files are read from the command line; when those give no event,\n"
               "from these patterns, in this order:\n",
               stdout);
    for (const std::string& folder : fallback_folders_shown()) {
        std::printf("   %s\n", folder.c_str());
    }
    std::exit(EXIT_SUCCESS);
}
