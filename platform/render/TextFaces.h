// TextFaces: readies pango, on the calling thread, for the faces the client's screens set
// text in. Pango's fontconfig font map starts threads of its own (GLib threads that match and
// sort the system's fonts) for every face, script and size it meets for the first time, and
// GLib ends the process when such a thread cannot be made. The client readies its faces at
// start, while it has few threads: text in these faces makes no thread later, however many
// threads the client's own work holds then (a user's process limit counts them all).
// Thread rule: on the thread that will set the text (each thread has its own pango context);
// the main thread in the client.
#pragma once

#include "platform/ui/Font.h"

#include <string>
#include <vector>

namespace render::TextFaces {

// The faces readied: the system font, plain and bold, at every whole size from 10 to 26
// points (the sizes the screens use, names that resolve to the sans families included).
std::vector<ui::Font> faces();
// A line of every script the client shows (Latin, digits, Han, full-width and typographic
// punctuation).
const std::string& sampleLine();
// Measures `sampleLine()` and a line height in each of `faces()` with the calling thread's
// pango context, so that pango makes its threads for them now.
void makeReady();

}  // namespace render::TextFaces
