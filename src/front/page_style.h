// The web page's look: one embedded style sheet, made for a phone first.
#pragma once

// The page's stylesheet, with a light and a dark scheme of custom properties
// ("--text: #1d1f23;"), the dark one under prefers-color-scheme.
const char* page_stylesheet();
