#pragma once

#include <SDL.h>

namespace host {

// Another program may take the window away: break its connection to the X
// server (xdotool windowkill) or destroy it (xdotool windowclose). Xlib would
// then print its complaint on standard error and end the program there and
// then; instead the game ends as at the close button (a quit event: status 1,
// nothing saved), with one line in the log saying why. Any other error the X
// server reports goes to the log and the game goes on.
//
// Xlib's handlers, set before SDL's video starts, so that SDL keeps them as
// the ones it hands errors on to and puts them back as it ends (errors about
// a window already gone come in late, as SDL ends). Nothing without Xlib.
void catchXErrors();
// The window the game plays in, once it is open (nothing on a desktop that is not X).
void endAsClosedWhenTakenAway(SDL_Window* window);
// Whether the window was taken away: then nothing more is asked of SDL's
// video, which would wait for ever for the answers of a server that is gone.
bool windowTakenAway();

}  // namespace host
