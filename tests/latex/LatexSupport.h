#pragma once
// Setting written pictures with LaTeX and looking at what comes out: the README's document, the
// log, and the page rendered by pdftoppm.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "picfile/Settings.h"

class PictureObjectList;

namespace latex {

bool installed(const char* program);

// A portrait page of the size given for the writer, in page-size mode; the settings are restored
// afterwards.
class PageSize {
public:
    PageSize(int width, int height)
        : mode_(FilterTexAdaptObjects), width_(paperWidth), height_(paperHeight), landscape_(landscape) {
        FilterTexAdaptObjects = 0;
        paperWidth = width;
        paperHeight = height;
        landscape = 0;
    }
    ~PageSize() {
        FilterTexAdaptObjects = mode_;
        paperWidth = width_;
        paperHeight = height_;
        landscape = landscape_;
    }
    PageSize(const PageSize&) = delete;
    PageSize& operator=(const PageSize&) = delete;
    // What the README's document's "a4paper" becomes for this page.
    std::string geometry() const {
        return "paperwidth=" + std::to_string(paperWidth / 10) +
               "mm,paperheight=" + std::to_string(paperHeight / 10) + "mm";
    }

private:
    int mode_, width_, height_;
    std::uint8_t landscape_;
};

// A fresh directory under the temporary directory, removed with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole README.
std::string readme();
// The README's table row whose first cell begins with the text; empty when there is none.
std::string readmeRow(const std::string& firstCell);
// The document the README gives for setting a picture on a page of its own, its lines from
// "\documentclass" to "\end{document}" as they stand there, with its "a4paper" replaced by the
// geometry given; empty when the README holds no such document.
std::string readmeDocument(const std::string& geometry = "a4paper");

struct Run {
    bool pdf = false;  // ended without an error and wrote main.pdf
    std::string log;   // main.log
};

// Writes the list as picture.PIC in the directory and sets main.tex there (which the caller wrote)
// with the command, "pdflatex" or another program and what goes before it.
Run setPicture(const std::filesystem::path& dir, const PictureObjectList& list,
               const std::string& command = "pdflatex");

// The README's document with the geometry given, setting the list.
Run setWithReadmeDocument(const std::filesystem::path& dir, const PictureObjectList& list,
                          const std::string& geometry, const std::string& command = "pdflatex");

// A grey image from pdftoppm; y counts from the top.
struct Gray {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    // Below half grey, as the README's measurements count a pixel.
    bool dark(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] < 128;
    }
};

// The first page of main.pdf in the directory at the resolution given; with a size, only the part
// of the page from (x, y) counted from the top left, width by height pixels.
Gray render(const std::filesystem::path& dir, int dpi, int x = 0, int y = 0, int width = 0, int height = 0);

}  // namespace latex
