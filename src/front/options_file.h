// The user's default switches: the options file, applied before the command
// line, so that a switch there is one given first. Its words are switches,
// separated by white space; a word that begins with "#" starts a comment that
// runs to the end of its line.
//
//   # ~/.config/tevo/options
//   +y +n    # ages, and the week to come
#pragma once

#include <string>
#include <string_view>
#include <vector>

// $XDG_CONFIG_HOME/tevo/options when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/tevo/options when HOME is one; empty when neither is.
std::string options_file_path();

// The switches of an options file's text, in order.
std::vector<std::string> option_words(std::string_view text);

// Whether the command line asks to leave the options file alone ("--no-config").
bool options_file_skipped(int count, char* const* arguments);

// Reads the options file, if there is one, and hands each of its switches to
// handle_argument (front/command_line.h), in order. A word that is no switch,
// an unknown switch and one that asks for a screen are mistakes named with the
// file, and end the run with the usage screen; a "bad switch" message names
// the file too. A file that is there but cannot be read is named in a warning.
// With `mopts.debug` set by then or later, options_file_trace tells what was
// read.
void apply_options_file();
// The trace line of the options file that was there: its path and its
// switches. Written once the command line has set `mopts.debug`.
void options_file_trace();
