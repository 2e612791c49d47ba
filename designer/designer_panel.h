// The designer's panel (Dear ImGui): the file and its history, the list of
// shells, the selected shell's generator, numbers, texture, placement and
// inner surface, adding, duplicating, deleting, renaming, a random shell and
// a blend of two shells, and exporting. Every edit goes to the Document as a
// whole edited gallery, which the document checks before taking it; a widget
// held (a slider being dragged, a field being typed in) keeps its change
// pending, so letting it go makes the whole gesture one step.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "designer/design_document.h"
#include "export/print/print_job.h"

namespace designer {

// What the panel asks of the program, which owns the files and the window.
enum class PanelRequest {
  kNone,
  kSave,
  kSaveAs,        // to PanelState::save_as_path
  kExport,        // PanelState::export_path, export_whole
  kExportPicture, // PanelState::picture_path, picture_width/height
  kCancelJob,     // the running export's Cancel button
};

// The export running, as the panel shows it: its stage, a progress bar and
// a Cancel button above the messages. No other export starts meanwhile.
struct PanelJob {
  bool running = false;
  std::string stage;
  float fraction = 0;
  bool cancelling = false;  // Cancel was pressed: the job is stopping
};

struct PanelState {
  int width = 380;  // of the panel, pixels
  std::string problem;  // the last edit the document refused, in words
  std::string message;  // the last file operation's result
  char save_as_path[512] = {};
  char rename[80] = {};
  int preset = 0;  // index into the presets
  std::vector<std::string> preset_labels;  // what the list shows for each preset
  int blend_target = -1;
  float blend_amount = 0;
  bool blending = false;
  shell_file::Shell blend_from;
  std::mt19937 random{20261213u};
  int random_count = 0;
  std::vector<std::string> textures;  // the texture folder's BMP files
  char export_path[512] = "conchiglia.glb";
  bool export_whole = false;
  shell_export::PrintOptions print;  // the sizes of an .stl or .3mf solid
  char picture_path[512] = "conchiglie.png";
  int picture_width = 800, picture_height = 600;
  PanelJob job;
};

// Draws the panel (between the glue's new_frame and render), at the left of
// a window `height` pixels tall, and applies its edits to `document`.
// `presets` are the shells a new one can be copied from.
PanelRequest draw_panel(PanelState& state, Document& document,
                        const std::vector<shell_file::Shell>& presets, int height);

// An edit of one number of the selected shell, as the panel makes it: the
// outer surface takes the value, and the inner surface follows: a number it
// shares with the outer takes the same value, one it holds in another
// proportion (the thinner tube) keeps that proportion.
void set_shell_number(shell_file::Shell& shell, const struct ShellNumber& number, double value);

// A name not yet used in the gallery: `base`, or `base-2`, `base-3`, ...
std::string unused_name(const shell_file::Gallery& gallery, const std::string& base);

// The BMP files of a folder, sorted.
std::vector<std::string> texture_files(const std::string& folder);

}  // namespace designer
