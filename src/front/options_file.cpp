/*
 * Finds the options file, splits its text into words and passes each one to handle_argument, as if
 * it had been typed. Messages carry the file's name from the first arguments_from call until the
 * null one after the loop. What was read is kept in `traced`, because the command line, handled
 * later, may be what turns tracing on; options_file_trace therefore comes after both.
 */
#include "front/options_file.h"

#include "front/command_line.h"
#include "front/library_folders.h"
#include "front/screens.h"
#include "library/library.h"
#include "library/text.h"
#include "library/trace.h"
#include "state/state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What the trace tells of the file read.
std::string traced;

// Needs no test for an empty word, since option_words gives none.
bool is_switch_word(const std::string& word) {
    return word[0] == '+' || word[0] == '-' || word[0] == '/';
}

// False, with errno set, when the file cannot be read.
bool read_file(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    char block[4096];
    while (const std::size_t got = std::fread(block, 1, sizeof block, file)) {
        text.append(block, got);
    }
    // fread gives zero both at the end and on an error; only ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        // Gives the caller's warning a reason even when the failed read left errno at zero.
        errno = errno != 0 ? errno : EIO;
    }
    return !failed;
}

} // namespace

std::string options_file_path() {
    const std::string config_home = base_folder("XDG_CONFIG_HOME", ".config");
    return config_home.empty() ? config_home : config_home + "/tevo/options";
}

std::vector<std::string> option_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (is_blank(text[i])) {
            ++i;
            continue;
        }
        // Seen only where a word would begin: "+y #x" gives "+y" alone, but "+y#x" is one word. A
        // comment without a line feed runs to the end of the text.
        if (text[i] == '#') {
            i = std::min(text.find('\n', i), text.size());
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) {
            ++i;
        }
        words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

bool options_file_skipped(int count, char* const* arguments) {
    for (int i = 0; i < count; ++i) {
        // Matches the whole argument, at any position among them.
        if (std::strcmp(arguments[i], "--no-config") == 0) {
            return true;
        }
    }
    return false;
}

void apply_options_file() {
    const std::string path = options_file_path();
    if (path.empty()) {
        return;
    }
    std::string text;
    // A file that is absent is no mistake and leaves no trace; one that exists but fails to open
    // or read is warned of below.
    if (!resource_exists(path.c_str())) {
        return;
    }
    if (!read_file(path, text)) {
        std::fprintf(stderr, "warning: options file `%s` not read: %s\n", path.c_str(),
                     std::strerror(errno));
        traced = "debug: options file `" + path + "` not read\n";
        return;
    }
    const std::vector<std::string> words = option_words(text);
    traced = "debug: options file `" + path + "`:";
    for (const std::string& word : words) {
        traced += " " + word;
    }
    traced += words.empty() ? " no switches\n" : "\n";
    arguments_from(path.c_str());
    for (const std::string& word : words) {
        if (!is_switch_word(word)) {
            name_mistake("`" + word + "` in `" + path + "` is not a switch");
            show_usage(1);
        }
        switch (handle_argument(word.c_str())) {
        case ArgumentAction::go_on:
            break;
        case ArgumentAction::help:
        case ArgumentAction::version:
            name_mistake("`" + word + "` in `" + path + "` shows a screen: no default switch");
            show_usage(1);
        case ArgumentAction::usage_error:
            // Names no mistake here, because handle_argument has already named the unknown switch.
            show_usage(1);
        }
    }
    // The name passed above points into `path`, so it is withdrawn before that string is
    // destroyed.
    arguments_from(nullptr);
}

void options_file_trace() {
    if (mopts.debug && !traced.empty()) {
        // Passed as an argument and not as the format, since a path or word may hold a "%".
        debug_trace("%s", traced.c_str());
    }
}
