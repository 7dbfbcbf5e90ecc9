/*
 * Helpers for tests that set written pictures with pdflatex and examine the result, running shell
 * commands through std::system. setWithReadmeDocument cuts the README's document out, swaps its
 * "a4paper" for the page's geometry and writes main.tex; setPicture then writes picture.PIC and
 * runs the command in that directory. render turns main.pdf into a binary PGM with pdftoppm and
 * parses it. Every step uses fixed file names in the given directory, so calls that share a
 * directory overwrite each other's files.
 */
#include "LatexSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "picfile/PictureWriter.h"

namespace fs = std::filesystem;

namespace latex {

namespace {

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "pvo-latex-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place; when it fails path_ stays empty and the destructor
    // removes nothing.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string readme() { return fileText(PVO_README_PATH); }

std::string readmeRow(const std::string& firstCell) {
    std::istringstream in(readme());
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("| " + firstCell, 0) == 0) return line;
    return std::string();
}

std::string readmeDocument(const std::string& geometry) {
    std::istringstream readme(latex::readme());
    std::string line, document;
    bool inside = false;
    while (std::getline(readme, line)) {
        const std::size_t start = line.find_first_not_of(' ');
        const std::string text = start == std::string::npos ? std::string() : line.substr(start);
        // Lines before \documentclass are skipped, and leading spaces are stripped so an indented
        // block in the README yields unindented lines.
        if (!inside && text.rfind("\\documentclass", 0) != 0) continue;
        inside = true;
        document += text + "\n";
        if (text.find("\\end{document}") != std::string::npos) {
            const std::size_t option = document.find("a4paper");
            if (option == std::string::npos) return std::string();
            // 7 is the length of "a4paper", and only its first occurrence is replaced; for example
            // it becomes "paperwidth=5758mm,paperheight=5758mm".
            return document.replace(option, 7, geometry);
        }
    }
    return std::string();
}

Run setPicture(const fs::path& dir, const PictureObjectList& list, const std::string& command) {
    Run run;
    if (!writePictureFile(IString((dir / "picture.PIC").string()), list)) return run;
    std::error_code ec;
    // Removing an earlier main.pdf keeps a failed run from passing on the previous run's output.
    fs::remove(dir / "main.pdf", ec);
    const std::string line = "cd '" + dir.string() + "' && " + command +
                             " -interaction=nonstopmode -halt-on-error main.tex >run.log 2>&1";
    const int status = std::system(line.c_str());
    run.log = fileText(dir / "main.log");
    // A run counts only with exit status 0, a main.pdf, and no log line starting with "! ", which
    // is how TeX begins an error message.
    run.pdf = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(dir / "main.pdf") &&
              run.log.find("\n! ") == std::string::npos;
    return run;
}

Run setWithReadmeDocument(const fs::path& dir, const PictureObjectList& list, const std::string& geometry,
                          const std::string& command) {
    const std::string document = readmeDocument(geometry);
    if (document.empty()) return Run{false, "no document in " PVO_README_PATH};
    std::ofstream(dir / "main.tex") << document;
    return setPicture(dir, list, command);
}

Gray render(const fs::path& dir, int dpi, int x, int y, int width, int height) {
    Gray image;
    std::string line = "cd '" + dir.string() + "' && pdftoppm -gray -singlefile -r " + std::to_string(dpi);
    if (width > 0)
        line += " -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W " + std::to_string(width) +
                " -H " + std::to_string(height);
    line += " main.pdf page >/dev/null 2>&1";
    if (std::system(line.c_str()) != 0) return image;
    const std::string data = fileText(dir / "page.pgm");
    std::istringstream in(data);
    std::string magic;
    int maximum = 0;
    in >> magic >> image.width >> image.height >> maximum;
    // The single whitespace byte after the maximum value is consumed, so tellg then points at the
    // first pixel byte.
    in.get();
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    const std::size_t size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    // Only 8-bit binary greyscale is accepted, and truncated data yields an empty Gray; a 120 by
    // 121 part needs 14520 pixel bytes.
    if (magic != "P5" || maximum != 255 || data.size() < start + size) return Gray{};
    image.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                        data.begin() + static_cast<std::ptrdiff_t>(start + size));
    return image;
}

}  // namespace latex
