// shell-render [--size WxH] [--xrot DEG] [--yrot DEG] [--depth D]
//              [--textures DIR] OUTPUT.png
// With no --textures and no texture in the current folder, the textures
// of the installed data folder.
#include <signal.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "gallery/gallery_start.h"
#include "base/installed_data.h"
#include "base/signals.h"
#include "tools/shell_render.h"

int main(int argc, char** argv) {
  // Before any thread exists (the software renderer starts its own): a
  // signal becomes a cancel, seen before the picture is written.
  signals::block_termination_signals();
  jobs::Cancel cancel;
  signals::SignalWatch watch([&](int) { cancel.request(); });
  shell_render::Options options;
  std::string error;
  if (!shell_render::parse_arguments(argc, argv, &options, &error)) {
    std::fprintf(stderr, "shell-render: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(shell_render::USAGE, stdout);
    return 0;
  }
  if (options.version) {
    std::fputs("shell-render " SHELL_GALLERY_VERSION "\n", stdout);
    return 0;
  }
  if (!options.textures_given) {
    std::vector<const char*> files;
    for (const gallery::GalleryTexture& t : gallery::kGalleryTextures) files.push_back(t.file);
    std::string note;
    options.textures = tool_files::default_texture_folder(files, &note);
    if (!note.empty()) std::fprintf(stderr, "shell-render: %s\n", note.c_str());
  }
  // A file-size limit then fails the write (and the partial file is removed)
  // instead of killing the process half way.
  signal(SIGXFSZ, SIG_IGN);
  try {
    const int status = shell_render::render(options, &cancel);
    return watch.received() && status != 0 ? signals::exit_status_for(watch.received()) : status;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "shell-render: not enough memory for a %dx%d picture\n", options.width,
                 options.height);
    return 1;
  }
}
