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
// The running client readies them before its launch: its window's first frame (the launch
// picture) comes first, then the faces, then the launch, which sets the first texts and starts
// the client's own threads (render::ClientWindow::launchAfterFirstFrame).
// Thread rule: main thread only (each thread sets text with a pango context of its own, and
// only the main thread's is readied); `faces` and `sampleLine` from any thread.
#pragma once

#include "platform/ui/Font.h"

#include <cstddef>
#include <string>
#include <vector>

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
// Readies every face of `faces()` not readied yet, now, one after the other: each face waits
// (at most some milliseconds) for the threads pango made for the face before it to have
// ended, so that the faces never need more tasks than one face's threads.
void makeReady();
// The calling process's threads now, as the kernel counts them (any thread).
std::size_t threadsNow();
// How many faces of `faces()` have been readied, and whether all have.
std::size_t readiedCount();
bool isReady();

}  // namespace render::TextFaces
