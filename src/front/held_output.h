// Standard output held in an anonymous temporary file while the run writes it,
// and sent on when the run ends, so that a status can go before it.
#pragma once

#include <cstdio>

// Holds standard output; false when it cannot. `real` becomes the server's end
// (taken first: were it closed, the file would take its place), waiting while a
// non-blocking one is full (library/waiting_output.h), or stdout when it could
// not be taken; `held` the file.
bool hold_output(std::FILE*& real, std::FILE*& held);

// What `held` holds, from its start, to `real`. Allocates nothing.
void send_held(std::FILE* held, std::FILE* real);
