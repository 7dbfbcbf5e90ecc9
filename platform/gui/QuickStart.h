#pragma once
// Platform side: what makes the first window come up sooner.

class QStyle;

// Reads the system's font configuration in a thread of its own: parsing it and mapping the caches of
// every font directory is a good part of a start, and nothing needs it until the first window is built,
// long after the Qt application has connected to the display. Call before creating the application.
void startFontConfigurationLoad();
// Waits for that thread; the configuration is then loaded (or is loaded by whoever needs it first).
void finishFontConfigurationLoad();

// The application's style: the platform's own, except that the menu bar's overflow button draws its
// chevron instead of loading an image file (which makes Qt probe every image-format plugin on the
// machine while the first window is built).
QStyle* makeApplicationStyle();
