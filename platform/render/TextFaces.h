// TextFaces: readies pango, on the main thread, for the faces the client's screens set text in.
// Pango's fontconfig font map (pango 1.50, what pango's cairo backend makes) matches and sorts
// the system's fonts for every description it meets for the first time (a face in a language
// at a size) on two GLib threads it starts then ("[pango] FcFontSetMatch", "[pango]
// FcFontSetSort", with g_thread_new), and GLib ends the process when such a thread cannot be
// made. Measuring a line of every script the client shows in a face, and the face's line
// height, meets every description pango uses for that face (the line's fonts in their
// languages, and those fonts' own descriptions, with which pango measures their metrics):
// later text in a readied face starts no thread, however many threads the client's own work
// holds then (a user's process limit counts them all).
// The running client readies them after its window's first frame, one face a step of GLib's
// main loop, ahead of every other piece of work of the loop (`makeReadyAfterFirstFrame`), so
// that its start to the first frame does not pay for faces the frame does not show.
// Thread rule: main thread only (each thread sets text with a pango context of its own, and
// only the main thread's is readied); `faces` and `sampleLine` from any thread.
#pragma once

#include "platform/ui/Font.h"

#include <cstddef>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace render::TextFaces {

// The faces readied: the system font, plain and bold, at every whole size from 10 to 26
// points (the sizes the screens use, names that resolve to the sans families included).
std::vector<ui::Font> faces();
// A line of every script the client shows (Latin, digits, Han, full-width and typographic
// punctuation).
const std::string& sampleLine();

// Readies `face`: measures `sampleLine()` and a line height in it with the main thread's pango
// context, so that pango makes its threads for it now.
void makeReady(const ui::Font& face);
// Readies every face of `faces()` not readied yet, now (a run without a window).
void makeReady();
// Readies the faces not readied yet one per step of GLib's default main context, each step a
// source dispatch of its own at `kStepPriority`; the first step runs at the context's next
// iteration.
void makeReadyInSteps();
// Begins `makeReadyInSteps` once `window`'s first frame has been painted (and flushed to the
// display), or at the latest `kLatestBegin` after this call (a window never painted). A window
// that has no frame clock yet gets one when it is realized.
void makeReadyAfterFirstFrame(GtkWidget* window);
// How many faces of `faces()` have been readied, and whether all have.
std::size_t readiedCount();
bool isReady();

// The steps' priority: above core::RunLoop's GLib source and GDK's events (both
// G_PRIORITY_DEFAULT). While a face is left, GLib dispatches no timer, posted task, answer or
// tap of the client: nothing the client does starts a thread of its own between the first
// frame and the last face.
constexpr int kStepPriority = -1;  // G_PRIORITY_DEFAULT - 1
// The latest the steps begin when no frame has been painted, in milliseconds.
constexpr unsigned kLatestBegin = 1000;

}  // namespace render::TextFaces
