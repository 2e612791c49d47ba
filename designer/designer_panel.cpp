/*
 * Draws the designer's fixed side panel with Dear ImGui and turns its widgets into edits of the
 * Document. Each edit copies document.gallery(), changes the copy and hands it to document.apply.
 * A widget still held keeps its change pending, and draw_panel commits once no widget is active,
 * so a whole drag becomes one undo step. Adding, duplicating and deleting shells apply without
 * committing, record origins and the selection, then commit themselves. Saving, exporting and
 * cancelling come back to the caller as a PanelRequest. PanelState carries the text buffers,
 * choices and job status that persist between frames.
 */
#include "designer/designer_panel.h"

#include <dirent.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "designer/designer_export.h"
#include "designer/shell_numbers.h"

namespace designer {

namespace {

using shell_file::Gallery;
using shell_file::Shell;

const char* generator_label(shells::ShellGenerator g) {
  switch (g) {
    case shells::ShellGenerator::SPIRALSHELL: return "SPIRALSHELL (round tube)";
    case shells::ShellGenerator::SPIRALSHELL2: return "SPIRALSHELL2 (ribbed tube)";
    case shells::ShellGenerator::SPIRALSHELL3: return "SPIRALSHELL3 (two-part tube)";
  }
  return "?";
}

bool same_shape(const shells::ShellShape& a, const shells::ShellShape& b) {
  // Compares the whole shape byte for byte, generator included.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_shell(const Shell& a, const Shell& b) {
  // The inner shapes are compared only when both shells have an inner surface; with none, whatever
  // the inner field holds is ignored.
  return a.name == b.name && same_shape(a.outer.shape, b.outer.shape) &&
         a.has_inner == b.has_inner && (!a.has_inner || same_shape(a.inner.shape, b.inner.shape));
}

// Hands an edited gallery to the document; a held widget keeps the change
// pending.
void offer(PanelState& state, Document& document, const Gallery& edited,
           bool held = ImGui::IsItemActive()) {
  std::string problem;
  // apply's third argument is !held: a released widget's change goes in as a step, while a held
  // one stays pending. A rejected edit shows apply's reason in the panel, and an accepted one
  // clears the old problem.
  if (document.apply(edited, problem, !held))
    state.problem.clear();
  else
    state.problem = problem;
}

// The numbers a preset of `generator` has: where a shell that changes its
// generator takes the numbers it did not have.
const Shell* preset_of(const std::vector<Shell>& presets, shells::ShellGenerator generator) {
  // The first preset with that generator wins; nullptr when none has it, and then the shell keeps
  // its own values.
  for (const Shell& s : presets)
    if (s.outer.shape.generator == generator) return &s;
  return nullptr;
}

void change_generator(Shell& shell, shells::ShellGenerator generator,
                      const std::vector<Shell>& presets) {
  const Shell* preset = preset_of(presets, generator);
  auto change = [&](shells::ShellShape& shape, const shells::ShellShape* from) {
    const shells::ShellShape old = shape;
    shape.generator = generator;
    for (const ShellNumber* n : numbers_of(generator)) {
      // A number counts as already had when the old generator's bit is set in its generator mask.
      // Only numbers the new generator adds are taken from the preset.
      const bool had = (n->generators & (1u << int(old.generator))) != 0;
      if (!had && from != nullptr) set_number_value(shape, *n, number_value(*from, *n));
    }
    keep_generator_numbers(shape);
  };
  change(shell.outer.shape, preset ? &preset->outer.shape : nullptr);
  if (shell.has_inner)
    change(shell.inner.shape, preset ? (preset->has_inner ? &preset->inner.shape
                                                          : &preset->outer.shape)
                                     : nullptr);
}

void number_row(PanelState& state, Document& document, const ShellNumber& n, int index,
                const Shell* origin) {
  const Shell& shell = document.gallery().shells[size_t(index)];
  // Pushing the number's name keeps the "##slider" and "##typed" IDs unique across rows.
  ImGui::PushID(n.name);
  ImGui::TextUnformatted(n.name);
  // The file's documented range; the slider covers the part of it that
  // makes shells, and a typed value may go anywhere in it.
  double min = 0, max = 0;
  if (ImGui::IsItemHovered() && shell_file::number_range(n.name, min, max))
    ImGui::SetTooltip("%s\nin a shell file: %g to %g", n.description, min, max);
  ImGui::SameLine();
  ImGui::TextDisabled("%s", n.description);
  // The row shows and edits the outer surface's value; set_shell_number carries the change to the
  // inner surface.
  const double value = number_value(shell.outer.shape, n);
  bool changed = false;
  bool held = false;
  double next = value;
  ImGui::SetNextItemWidth(170);
  if (n.integer) {
    int v = int(value);
    if (ImGui::SliderInt("##slider", &v, int(n.slider_min), int(n.slider_max))) {
      changed = true;
      next = v;
    }
    // held collects both widgets, so either one being active keeps the edit pending.
    held |= ImGui::IsItemActive();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(80);
    int typed = int(value);
    if (ImGui::InputInt("##typed", &typed, 0, 0)) {
      changed = true;
      next = typed;
    }
    held |= ImGui::IsItemActive();
  } else {
    float v = float(value);
    if (ImGui::SliderFloat("##slider", &v, n.slider_min, n.slider_max, "%.4g")) {
      changed = true;
      next = v;
    }
    held |= ImGui::IsItemActive();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(80);
    float typed = float(value);
    if (ImGui::InputFloat("##typed", &typed, 0, 0, "%.7g")) {
      changed = true;
      next = typed;
    }
    held |= ImGui::IsItemActive();
  }
  // An edit that leaves the value as it was is not offered, so it makes no history step.
  if (changed && next != value) {
    Gallery edited = document.gallery();
    set_shell_number(edited.shells[size_t(index)], n, next);
    offer(state, document, edited, held);
  }
  ImGui::SameLine();
  // Reset is offered only when the shell's origin is known, still has the same generator, and
  // differs in this number from the current value.
  const bool can_reset = origin != nullptr &&
                         origin->outer.shape.generator == shell.outer.shape.generator &&
                         number_value(origin->outer.shape, n) != value;
  if (!can_reset) ImGui::BeginDisabled();
  if (ImGui::SmallButton("reset") && can_reset) {
    Gallery edited = document.gallery();
    Shell& s = edited.shells[size_t(index)];
    set_number_value(s.outer.shape, n, number_value(origin->outer.shape, n));
    // The inner surface is reset only when both the shell and its origin have one; otherwise the
    // inner value stays.
    if (s.has_inner && origin->has_inner)
      set_number_value(s.inner.shape, n, number_value(origin->inner.shape, n));
    offer(state, document, edited);
  }
  if (!can_reset) ImGui::EndDisabled();
  ImGui::PopID();
}

bool texture_combo(const char* label, std::string& texture, const std::vector<std::string>& files) {
  bool changed = false;
  if (ImGui::BeginCombo(label, texture.empty() ? "(none)" : texture.c_str())) {
    // "(none)" stands for the empty texture name.
    if (ImGui::Selectable("(none)", texture.empty())) {
      texture.clear();
      changed = true;
    }
    for (const std::string& f : files)
      if (ImGui::Selectable(f.c_str(), f == texture)) {
        texture = f;
        changed = true;
      }
    ImGui::EndCombo();
  }
  return changed;
}

void shell_section(PanelState& state, Document& document, const std::vector<Shell>& presets) {
  const int index = document.selected();
  if (index < 0) {
    ImGui::TextDisabled("No shell selected: click one, or pick it in the list.");
    return;
  }
  const Shell& shell = document.gallery().shells[size_t(index)];
  ImGui::Text("Selected: %s", shell.name.c_str());

  // Rename.
  ImGui::SetNextItemWidth(200);
  const bool enter = ImGui::InputText("##rename", state.rename, sizeof state.rename,
                                      ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::SameLine();
  // An empty name is ignored. The rename is applied as a step at once, and the buffer is cleared
  // only when the document accepts it, so a refused name stays for correction.
  if ((ImGui::Button("Rename") || enter) && state.rename[0] != '\0') {
    Gallery edited = document.gallery();
    edited.shells[size_t(index)].name = state.rename;
    std::string problem;
    if (document.apply(edited, problem, true)) {
      state.problem.clear();
      state.rename[0] = '\0';
    } else {
      state.problem = problem;
    }
  }

  // Generator.
  if (ImGui::BeginCombo("Generator", generator_label(shell.outer.shape.generator))) {
    for (shells::ShellGenerator g : {shells::ShellGenerator::SPIRALSHELL,
                                     shells::ShellGenerator::SPIRALSHELL2,
                                     shells::ShellGenerator::SPIRALSHELL3}) {
      // Picking the current generator again changes nothing; another one takes its missing numbers
      // from the first preset of that generator.
      if (ImGui::Selectable(generator_label(g), g == shell.outer.shape.generator) &&
          g != shell.outer.shape.generator) {
        Gallery edited = document.gallery();
        change_generator(edited.shells[size_t(index)], g, presets);
        std::string problem;
        state.problem = document.apply(edited, problem, true) ? "" : problem;
      }
    }
    ImGui::EndCombo();
  }

  // Texture, placement, inner surface.
  {
    std::string texture = shell.outer.texture;
    if (texture_combo("Texture", texture, state.textures)) {
      Gallery edited = document.gallery();
      edited.shells[size_t(index)].outer.texture = texture;
      offer(state, document, edited);
    }
    float place[3] = {shell.outer.translate[0], shell.outer.translate[1], shell.outer.translate[2]};
    if (ImGui::DragFloat3("Placement", place, 0.05f, -10, 10, "%.3f")) {
      Gallery edited = document.gallery();
      Shell& s = edited.shells[size_t(index)];
      // An inner surface outside the outer block moves by the same amount. Example: outer x from 1
      // to 1.5 moves an inner x of 3 to 3.5.
      if (s.has_inner && !s.inner.in_outer_block)
        for (int i = 0; i < 3; ++i)
          s.inner.translate[i] = s.inner.translate[i] + (place[i] - s.outer.translate[i]);
      for (int i = 0; i < 3; ++i) s.outer.translate[i] = place[i];
      offer(state, document, edited);
    }
    bool inner = shell.has_inner;
    if (ImGui::Checkbox("Inner surface", &inner)) {
      Gallery edited = document.gallery();
      Shell& s = edited.shells[size_t(index)];
      s.has_inner = inner;
      // Turning the surface on fills it through add_inner_surface; turning it off only clears
      // has_inner.
      if (inner) add_inner_surface(s);
      offer(state, document, edited);
    }
    // Always shown, greyed without an inner surface, so nothing below moves.
    if (!shell.has_inner) ImGui::BeginDisabled();
    std::string inner_texture = shell.has_inner ? shell.inner.texture : "";
    // The combo stays live while disabled, so a change is kept only when the shell has an inner
    // surface.
    if (texture_combo("Inner texture", inner_texture, state.textures) && shell.has_inner) {
      Gallery edited = document.gallery();
      edited.shells[size_t(index)].inner.texture = inner_texture;
      offer(state, document, edited);
    }
    if (!shell.has_inner) ImGui::EndDisabled();
  }

  ImGui::Separator();
  // Looked up by the shell's current name, so a renamed shell has no origin unless that name was
  // remembered.
  const Shell* origin = document.origin_of(shell.name);
  for (const ShellNumber* n : numbers_of(shell.outer.shape.generator)) {
    number_row(state, document, *n, index, origin);
    // A row's edit may change the selection through the document; the remaining rows would then
    // use the wrong index, so drawing stops.
    if (document.selected() != index) return;
  }
}

// A preset to copy and the button that adds the copy.
void preset_row(PanelState& state, Document& document, const std::vector<Shell>& presets) {
  if (!presets.empty()) {
    // Clamped every frame so a stale choice stays inside a changed preset list; labels fall back
    // to the preset's own name.
    state.preset = std::clamp(state.preset, 0, int(presets.size()) - 1);
    auto label = [&](size_t i) {
      return i < state.preset_labels.size() ? state.preset_labels[i].c_str() : presets[i].name.c_str();
    };
    ImGui::SetNextItemWidth(160);
    if (ImGui::BeginCombo("##preset", label(size_t(state.preset)))) {
      for (size_t i = 0; i < presets.size(); ++i) {
        ImGui::PushID(int(i));
        if (ImGui::Selectable(label(i), int(i) == state.preset)) state.preset = int(i);
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Button("Add from preset")) {
      Gallery edited = document.gallery();
      Shell s = presets[size_t(state.preset)];
      // The copy gets the preset's name, or "name-2", "name-3"... when that is taken.
      s.name = unused_name(edited, s.name);
      edited.shells.push_back(s);
      std::string problem;
      // Applied without committing, so the origins and the selection are set before commit makes
      // it one step.
      if (document.apply(edited, problem, false)) {
        // Both the preset's name and the copy's name are remembered, so reset finds the preset's
        // numbers from either.
        document.remember_origin(presets[size_t(state.preset)]);
        document.remember_origin(s);
        document.select(int(edited.shells.size()) - 1);
        document.commit();
        state.problem.clear();
      } else {
        state.problem = problem;
      }
    }
  }
}

// Duplicate and Delete (greyed with no shell selected), and Random shell.
void shell_buttons_row(PanelState& state, Document& document) {
  const int index = document.selected();
  if (index < 0) ImGui::BeginDisabled();
  {
    if (ImGui::Button("Duplicate") && index >= 0) {
      Gallery edited = document.gallery();
      Shell s = edited.shells[size_t(index)];
      s.name = unused_name(edited, s.name);
      // The copy sits just after the original and 2 units along x, moving its inner surface too
      // unless that lies in the outer block.
      s.outer.translate[0] += 2;
      if (s.has_inner && !s.inner.in_outer_block) s.inner.translate[0] += 2;
      edited.shells.insert(edited.shells.begin() + index + 1, s);
      std::string problem;
      if (document.apply(edited, problem, false)) {
        document.remember_origin(s);
        document.select(index + 1);
        document.commit();
      } else {
        state.problem = problem;
      }
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete") && index >= 0) {
      Gallery edited = document.gallery();
      edited.shells.erase(edited.shells.begin() + index);
      std::string problem;
      if (document.apply(edited, problem, false)) {
        // The shell that took the deleted place is selected, or the new last one. Example:
        // deleting index 2 of 3 selects 1; deleting the only shell gives -1.
        document.select(std::min(index, int(edited.shells.size()) - 1));
        document.commit();
      } else {
        state.problem = problem;
      }
    }
  }
  if (index < 0) ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button("Random shell")) {
    Gallery edited = document.gallery();
    char name[32];
    do {
      // The counter keeps rising across clicks; a name is skipped while the gallery or the
      // remembered origins already use it.
      std::snprintf(name, sizeof name, "casuale-%d", ++state.random_count);
    } while (document.origin_of(name) != nullptr ||
             std::any_of(edited.shells.begin(), edited.shells.end(),
                         [&](const Shell& s) { return s.name == name; }));
    // The shell is placed at x and z drawn from [-8, 8).
    std::uniform_real_distribution<float> spot(-8, 8);
    const float x = spot(state.random), z = spot(state.random);
    edited.shells.push_back(random_shell(state.random, name, x, z));
    std::string problem;
    if (document.apply(edited, problem, false)) {
      document.remember_origin(edited.shells.back());
      document.select(int(edited.shells.size()) - 1);
      document.commit();
    } else {
      state.problem = problem;
    }
  }
}

// Blend the selected shell into another one. The row is always there
// (greyed when there is nothing to blend), so the panel keeps its layout.
void blend_row(PanelState& state, Document& document) {
  const int index = document.selected();
  const Gallery& g = document.gallery();
  const bool can_blend = index >= 0 && g.shells.size() > 1;
  // A missing, out-of-range or self target is replaced by shell 0, or by shell 1 when the
  // selection is shell 0.
  if (can_blend && (state.blend_target < 0 || state.blend_target >= int(g.shells.size()) ||
                    state.blend_target == index))
    state.blend_target = index == 0 ? 1 : 0;
  if (!can_blend) ImGui::BeginDisabled();
  ImGui::SetNextItemWidth(140);
  if (ImGui::BeginCombo("##blendto",
                        can_blend ? g.shells[size_t(state.blend_target)].name.c_str() : "")) {
    for (size_t i = 0; i < g.shells.size(); ++i)
      if (int(i) != index && ImGui::Selectable(g.shells[i].name.c_str(), int(i) == state.blend_target)) {
        state.blend_target = int(i);
        // A new target ends the blend, so the next drag starts from the shell as it then is.
        state.blending = false;
      }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  ImGui::SetNextItemWidth(150);
  // A drag starts from the shell as it is, unless it continues the blend
  // just made.
  const bool moved = ImGui::SliderFloat("Blend", &state.blend_amount, 0, 1, "%.2f");
  if (can_blend && ImGui::IsItemActivated()) {
    const Shell& current = g.shells[size_t(index)];
    // A drag continues the last blend when the shell still equals blend_from blended toward the
    // target at the slider's amount. Then the new drag re-blends from the same start, so amounts
    // do not compound.
    const bool continues = state.blending &&
                           same_shell(current, blend_shells(state.blend_from,
                                                            g.shells[size_t(state.blend_target)],
                                                            state.blend_amount));
    if (!continues) {
      state.blend_from = current;
      state.blending = true;
    }
  }
  // Each slider move replaces the selected shell with blend_from blended into the target; nothing
  // happens until a drag has set blend_from.
  if (can_blend && moved && state.blending) {
    Gallery edited = g;
    edited.shells[size_t(index)] =
        blend_shells(state.blend_from, edited.shells[size_t(state.blend_target)], state.blend_amount);
    offer(state, document, edited);
  }
  if (!can_blend) ImGui::EndDisabled();
}

void make_section(PanelState& state, Document& document, const std::vector<Shell>& presets) {
  preset_row(state, document, presets);
  shell_buttons_row(state, document);
  blend_row(state, document);
}

// The running export: a progress bar with its stage and percentage, and
// Cancel.
void job_row(const PanelJob& job, PanelRequest& request) {
  char overlay[96];
  // The overlay shows "cancelling", the stage or "starting", then the percent truncated: a
  // fraction of 0.427 reads 42%.
  std::snprintf(overlay, sizeof overlay, "%s %d%%",
                job.cancelling ? "cancelling" : job.stage.empty() ? "starting" : job.stage.c_str(),
                int(job.fraction * 100));
  // A width of -70 leaves room on the line for the Cancel button.
  ImGui::ProgressBar(job.fraction, ImVec2(-70, 0), overlay);
  ImGui::SameLine();
  if (job.cancelling) ImGui::BeginDisabled();
  if (ImGui::Button("Cancel")) request = PanelRequest::kCancelJob;
  if (job.cancelling) ImGui::EndDisabled();
}

void export_section(PanelState& state, PanelRequest& request) {
  const bool busy = state.job.running;
  ImGui::SetNextItemWidth(220);
  ImGui::InputText("File##export", state.export_path, sizeof state.export_path);
  ImGui::Checkbox("Whole gallery", &state.export_whole);
  ImGui::SameLine();
  // One export at a time: the buttons are greyed while one runs.
  if (busy) ImGui::BeginDisabled();
  // The !busy test repeats the greying, so a click can never request a second export.
  if (ImGui::Button("Export .glb/.obj/.stl/.3mf") && !busy) request = PanelRequest::kExport;
  if (busy) ImGui::EndDisabled();
  // The solid's sizes, used for an .stl or .3mf file (shell-export --print).
  ImGui::SetNextItemWidth(220);
  // The three fields edit height, wall and detail together; the values are kept exactly as typed.
  double mm[3] = {state.print.height, state.print.wall, state.print.detail};
  if (ImGui::InputScalarN("Print mm", ImGuiDataType_Double, mm, 3, nullptr, nullptr, "%g")) {
    state.print.height = mm[0];
    state.print.wall = mm[1];
    state.print.detail = mm[2];
  }
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("For .stl and .3mf: height, wall thickness and detail (voxel size), in mm");
  ImGui::SetNextItemWidth(220);
  ImGui::InputText("Picture", state.picture_path, sizeof state.picture_path);
  ImGui::SetNextItemWidth(160);
  int size[2] = {state.picture_width, state.picture_height};
  if (ImGui::InputInt2("Size", size)) {
    // Each side is kept between 16 and kMaxPictureSide: typing 10 gives 16, and 10000 gives 8192.
    state.picture_width = std::clamp(size[0], 16, kMaxPictureSide);
    state.picture_height = std::clamp(size[1], 16, kMaxPictureSide);
  }
  ImGui::SameLine();
  if (busy) ImGui::BeginDisabled();
  if (ImGui::Button("Save PNG") && !busy) request = PanelRequest::kExportPicture;
  if (busy) ImGui::EndDisabled();
}

}  // namespace

void set_shell_number(Shell& shell, const ShellNumber& number, double value) {
  const double old = number_value(shell.outer.shape, number);
  set_number_value(shell.outer.shape, number, value);
  if (!shell.has_inner) return;
  const double inner = number_value(shell.inner.shape, number);
  // The inner value follows the outer one exactly when it matched it, the number is an integer, or
  // the old value was 0. Otherwise it keeps its ratio: outer 2 → 3 with inner 1 gives 1 / 2 × 3 =
  // 1.5.
  if (inner == old || number.integer || old == 0)
    set_number_value(shell.inner.shape, number, number_value(shell.outer.shape, number));
  else
    set_number_value(shell.inner.shape, number, inner / old * number_value(shell.outer.shape, number));
}

std::string unused_name(const Gallery& gallery, const std::string& base) {
  auto used = [&](const std::string& name) {
    return std::any_of(gallery.shells.begin(), gallery.shells.end(),
                       [&](const Shell& s) { return s.name == name; });
  };
  // "spira" is returned as is if free; otherwise "spira-2", "spira-3" and so on are tried, and the
  // first free one is returned.
  if (!used(base)) return base;
  for (int i = 2;; ++i) {
    const std::string name = base + "-" + std::to_string(i);
    if (!used(name)) return name;
  }
}

std::vector<std::string> texture_files(const std::string& folder) {
  std::vector<std::string> out;
  DIR* d = opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list.
  if (d == nullptr) return out;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    // Only names longer than four characters ending in .bmp in any case are listed, sorted so the
    // combo order is stable.
    if (name.size() > 4) {
      std::string ext = name.substr(name.size() - 4);
      for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (ext == ".bmp") out.push_back(name);
    }
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

PanelRequest draw_panel(PanelState& state, Document& document,
                        const std::vector<Shell>& presets, int height) {
  PanelRequest request = PanelRequest::kNone;
  // The panel is a fixed window at the top-left, state.width wide and the given height, that
  // cannot be moved, resized or collapsed.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(float(state.width), float(height)));
  ImGui::Begin("Shell designer", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);

  // File and history.
  ImGui::Text("%s%s", document.display_name().c_str(), document.modified() ? " *" : "");
  if (ImGui::Button("Save")) request = PanelRequest::kSave;
  ImGui::SameLine();
  if (!document.can_undo()) ImGui::BeginDisabled();
  // Undo and Redo act on the document directly; saving goes back to the caller as a request.
  if (ImGui::Button("Undo")) document.undo();
  if (!document.can_undo()) ImGui::EndDisabled();
  ImGui::SameLine();
  if (!document.can_redo()) ImGui::BeginDisabled();
  if (ImGui::Button("Redo")) document.redo();
  if (!document.can_redo()) ImGui::EndDisabled();
  ImGui::SetNextItemWidth(220);
  ImGui::InputText("##saveas", state.save_as_path, sizeof state.save_as_path);
  ImGui::SameLine();
  // Save as is requested only with a non-empty path in the buffer.
  if (ImGui::Button("Save as") && state.save_as_path[0] != '\0') request = PanelRequest::kSaveAs;
  // Messages in a box of their own, so the widgets below never move.
  ImGui::BeginChild("messages", ImVec2(0, ImGui::GetTextLineHeightWithSpacing() * 3 + 4), true);
  // The box is three lines high whatever it holds: job row, load error, problem and message.
  if (state.job.running) job_row(state.job, request);
  if (!document.load_error().empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.3f, 0.3f, 1));
    ImGui::TextWrapped("The file on disk does not load: %s", document.load_error().c_str());
    ImGui::PopStyleColor();
  }
  if (!state.problem.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.6f, 0.2f, 1));
    ImGui::TextWrapped("%s", state.problem.c_str());
    ImGui::PopStyleColor();
  }
  if (!state.message.empty()) ImGui::TextWrapped("%s", state.message.c_str());
  ImGui::EndChild();

  if (ImGui::CollapsingHeader("Shells", ImGuiTreeNodeFlags_DefaultOpen)) {
    const Gallery& g = document.gallery();
    ImGui::BeginChild("list", ImVec2(0, 110), true);
    for (size_t i = 0; i < g.shells.size(); ++i) {
      ImGui::PushID(int(i));
      // Clicking a name only changes the selection; it makes no history step.
      if (ImGui::Selectable(g.shells[i].name.c_str(), int(i) == document.selected()))
        document.select(int(i));
      ImGui::PopID();
    }
    ImGui::EndChild();
    make_section(state, document, presets);
  }
  if (ImGui::CollapsingHeader("Selected shell", ImGuiTreeNodeFlags_DefaultOpen))
    shell_section(state, document, presets);
  if (ImGui::CollapsingHeader("Export")) export_section(state, request);

  ImGui::End();
  // A gesture ends when no widget is held any more: its change is one step.
  if (!ImGui::IsAnyItemActive()) document.commit();
  return request;
}

}  // namespace designer
