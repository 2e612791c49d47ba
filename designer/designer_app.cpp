#include "designer/designer_app.h"

#include <GL/gl.h>
#include <dirent.h>
#include <imgui.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "designer/design_document.h"
#include "designer/designer_panel.h"
#include "designer/designer_scene.h"
#include "designer/file_watch.h"
#include "designer/imgui_glue.h"
#include "designer/designer_export.h"
#include "designer/job_runner.h"
#include "base/signals.h"
#include "framework/render/projection_lights.h"
#include "framework/render/textures.h"
#include "framework/render/window_size.h"
#include "framework/window/window_lifecycle.h"
#include "framework/window/window_procedure.h"
#include "platform/backend/pixel_format_descriptor.h"
#include "platform/windows/message_box.h"
#include "platform/windows/status_bar.h"
#include "shells/file/shell_file.h"
#include "shells/gallery_shells.h"
#include "base/installed_data.h"

namespace designer {

const char* const USAGE =
    "usage: shell-designer [--textures DIR] [--presets DIR] [FILE.toml]\n"
    "\n"
    "Edits a shell file live: the gallery as the program draws it, with a panel\n"
    "for every number of the selected shell, undo and redo, saving, live reload\n"
    "when the file changes on disk, and a recovery file for unsaved changes.\n"
    "With no FILE it opens a new, unsaved copy of the shipped gallery.\n"
    "\n"
    "  --textures DIR  folder holding the BMP textures (default: the current one,\n"
    "                  or the installed textures when it holds none)\n"
    "  --presets DIR   folder of preset shell files to add shells from (default:\n"
    "                  galleries/ in the texture folder, or ../galleries beside it)\n"
    "  --help          this text\n"
    "  --version       the program's name and version\n"
    "\n"
    "Keys: Ctrl+S save, Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo, Escape close.\n"
    "Mouse: click a shell to select it; left drag turns the view, right drag\n"
    "moves it nearer or farther.\n";

bool parse_arguments(int argc, const char* const* argv, Options& options, std::string& error) {
  bool files_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!files_only && a == "--") {
      files_only = true;
    } else if (!files_only && a == "--help") {
      options.help = true;
    } else if (!files_only && a == "--version") {
      options.version = true;
    } else if (!files_only && (a == "--textures" || a == "--presets")) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = a + " needs a folder";
        return false;
      }
      (a == "--textures" ? options.textures : options.presets) = argv[++i];
      if (a == "--textures") options.textures_given = true;
    } else if (!files_only && a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a + " (see --help)";
      return false;
    } else if (options.file.empty()) {
      if (a.empty()) {
        error = "the file name is empty";
        return false;
      }
      options.file = a;
    } else {
      error = "one file at a time: " + a + " is one too many (see --help)";
      return false;
    }
  }
  return true;
}

namespace {

using Clock = std::chrono::steady_clock;

// The thread's CPU time in milliseconds.
double cpu_ms() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// For the benchmark (bench/measure_designer): with SHELL_DESIGNER_FRAME_LOG
// naming a file, each frame's time, the panel's CPU time and whether a
// widget was held are kept in memory and written there at the end.
struct FrameRecord {
  float frame_ms, panel_ms;
  bool held;
};

bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

double seconds_since_start() {
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The status bar's parts: file, modified mark, selected shell, its
// vertices and triangles, the frame time, and why the recovery file could
// not be written (empty while it can).
constexpr int kStatusParts = 6;
const int kStatusEdges[kStatusParts] = {230, 300, 460, 680, 790, -1};

// The longest a batch of a picture's tiles may take in one frame, seconds:
// the window keeps answering while a large picture is drawn.
constexpr double kTileBudget = 0.03;

std::int64_t surface_triangles(const shells::ShellShape& shape) {
  const std::int64_t rings = shape.NUMCIRCLE;
  const std::int64_t strips = shape.generator == shells::ShellGenerator::SPIRALSHELL3
                                  ? std::int64_t(std::max(shape.NUMLINEINF, 0)) +
                                        std::max(shape.NUMLINESUP, 0)
                                  : std::max(shape.NUMLINE, 0);
  return rings > 1 ? 2 * (rings - 1) * strips : 0;
}

class Designer {
 public:
  explicit Designer(const Options& options) : options_(options) {}

  int run();

 private:
  bool load(int& status);
  void offer_recovery();
  void open_window();
  void load_presets();
  void keep_files();
  PanelRequest draw_frame(double now);
  void update_texts(double now);
  void write_frame_log() const;
  void load_textures(const shell_file::DrawList& list);
  void rebuild_scene();
  void pump();
  bool handle_shortcut(const MSG& m);
  bool confirm_close();
  bool save(bool ask_path);
  void do_request(PanelRequest request);
  void update_status(double frame_ms);
  void update_title();
  // ---- the export running ----
  bool job_running() const { return runner_.busy() || picturing_; }
  void start_export();
  void start_picture();
  void advance_job();
  void cancel_job();
  void stop_job();
  void stop_for_signal(int signo);

  Options options_;
  ImGuiGlue* glue_ = nullptr;
  Document doc_;
  PanelState panel_;
  std::vector<shell_file::Shell> presets_;
  FileWatch watch_;
  std::vector<shells::GalleryDraw> draws_;
  std::vector<int> shell_of_draw_;
  std::uint64_t built_version_ = ~std::uint64_t(0);
  std::map<int, std::string> loaded_slots_;
  shells::ShellMesh box_mesh_;
  ShellBox box_;
  int box_for_ = -1;
  std::uint64_t box_version_ = ~std::uint64_t(0);
  bool pick_ = false;
  int pick_x_ = 0, pick_y_ = 0;
  int down_x_ = 0, down_y_ = 0;
  bool view_click_ = false;
  std::string title_;
  std::string shown_title_;
  std::uint64_t shown_version_ = ~std::uint64_t(0);
  bool shown_modified_ = false;
  int shown_selected_ = -2;
  double status_time_ = -1;
  std::string status_[kStatusParts];
  JobRunner runner_;
  PictureTiles picture_;
  bool picturing_ = false;  // a picture's tiles are being drawn
  std::string picture_output_;
  const char* job_failed_ = "";     // the message's start when the job fails
  const char* job_cancelled_ = "";  // the message when it was cancelled
  bool recovery_failed_ = false;    // told once on standard error
  int exit_status_ = 0;
  double last_frame_ = 0;  // when the last frame began, seconds
  double frame_ms_ = 0;    // the smoothed frame time
  const char* frame_log_ = nullptr;
  std::vector<FrameRecord> frames_;
};

// The shipped gallery's shells, then those of every preset file, in name
// order. A preset file that does not load is skipped with a warning.
void Designer::load_presets() {
  presets_ = shell_file::builtin_gallery().shells;
  for (const shell_file::Shell& s : presets_) panel_.preset_labels.push_back(s.name);
  std::string folder = options_.presets;
  if (folder.empty()) {
    // Installed, the shell files are in the data folder's galleries/; in the
    // source tree, galleries/ is beside assets/.
    folder = options_.textures + "/galleries";
    if (!is_folder(folder)) folder = options_.textures + "/../galleries";
  }
  std::vector<std::string> files;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".toml") == 0 && name != "gallery.toml")
        files.push_back(name);
    }
    closedir(d);
  } else if (!options_.presets.empty()) {
    std::fprintf(stderr, "shell-designer: warning: no preset folder %s\n", folder.c_str());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) {
    shell_file::Gallery g;
    shell_file::LoadError e;
    if (!shell_file::load_gallery_file(folder + "/" + f, g, e)) {
      std::fprintf(stderr, "shell-designer: warning: preset skipped: %s\n", e.text().c_str());
      continue;
    }
    for (const shell_file::Shell& s : g.shells) {
      presets_.push_back(s);
      panel_.preset_labels.push_back(s.name + " (" + f + ")");
    }
  }
}

void Designer::open_window() {
  SHOWSTATUSBAR = true;
  MAXSTATUSITEM = kStatusParts;
  for (int i = 0; i < kStatusParts; ++i) STATUSITEM[i + 1] = kStatusEdges[i];
  update_title();
  OGLWINDOWSETTING(1, "", 1, "");
  CREATEOGLWINDOW(title_.c_str(), 1180, 760, 32, false);
  OPENGL_INIT(100.0, 0, 0, 0, 0);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  VIEWFPS = true;
  SetTimer(HWINDOW, FPS_TIMER, FPS_INTERVAL, nullptr);
}

void Designer::load_textures(const shell_file::DrawList& list) {
  for (const shell_file::TextureFile& t : list.textures) {
    auto it = loaded_slots_.find(t.slot);
    if (it != loaded_slots_.end() && it->second == t.file) continue;
    const std::string path = options_.textures + "/" + t.file;
    TEXTURELOADID(path.c_str(), t.slot);
    loaded_slots_[t.slot] = t.file;
  }
}

void Designer::rebuild_scene() {
  if (built_version_ == doc_.version()) return;
  shell_file::DrawList list = shell_file::to_draw_list(doc_.gallery());
  // A picture being drawn reads its textures from the slots: an edit that
  // puts other files in them waits until its tiles are done.
  if (picturing_)
    for (const shell_file::TextureFile& t : list.textures) {
      const auto it = loaded_slots_.find(t.slot);
      if (it == loaded_slots_.end() || it->second != t.file) return;
    }
  built_version_ = doc_.version();
  load_textures(list);
  draws_ = std::move(list.draws);
  shell_of_draw_.clear();
  for (const shell_file::DrawSource& s : list.sources) shell_of_draw_.push_back(s.shell);
}

bool Designer::handle_shortcut(const MSG& m) {
  if (m.message != WM_KEYDOWN || !ImGui::GetIO().KeyCtrl) return false;
  const bool shift = ImGui::GetIO().KeyShift;
  switch (m.wParam) {
    case 'Z':
      if (shift)
        doc_.redo();
      else
        doc_.undo();
      return true;
    case 'Y':
      doc_.redo();
      return true;
    case 'S':
      save(false);
      return true;
    default:
      return false;
  }
}

bool Designer::confirm_close() {
  if (job_running() &&
      MessageBoxA(HWINDOW, "An export is still running. Stop it and close?", "shell-designer",
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  if (doc_.modified()) {
    const std::string text = "Save the changes to " + doc_.display_name() + " before closing?";
    const int answer = MessageBoxA(HWINDOW, text.c_str(), "shell-designer",
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) {
      if (!save(false)) return false;
    } else if (answer == IDNO) {
      doc_.drop_recovery();
    } else {
      return false;  // Cancel, or no box could be shown: nothing is lost
    }
  }
  stop_job();
  return true;
}

// ---- the export running ----

void Designer::start_export() {
  if (job_running()) return;
  JobWork work;
  std::string error;
  const int shell = panel_.export_whole ? -1 : doc_.selected();
  if (!export_work(doc_.gallery(), shell, options_.textures, panel_.export_path, panel_.print,
                   work, error)) {
    panel_.message = "Not exported: " + error;
    return;
  }
  job_failed_ = "Not exported: ";
  job_cancelled_ = "Export cancelled: no file was written.";
  runner_.start(std::move(work));
  panel_.message = std::string("Exporting ") + panel_.export_path + "...";
}

// The share of a picture's progress its tiles take; encoding and writing
// take the rest.
constexpr double kTilesShare = 0.7;

void Designer::start_picture() {
  if (job_running()) return;
  std::string error;
  if (!picture_.begin(draws_, panel_.picture_width, panel_.picture_height, 0, 0, error)) {
    panel_.message = "No picture: " + error;
    return;
  }
  picturing_ = true;
  picture_output_ = panel_.picture_path;
  job_failed_ = "No picture: ";
  job_cancelled_ = "Picture cancelled: no file was written.";
  panel_.message = "Drawing the picture " + picture_output_ + "...";
}

// Once a frame, before the frame is drawn (it draws over the tiles): draws
// the next tiles of a picture, hands a finished one to the worker, takes
// the result of a job that ended, and tells the panel where the job is.
void Designer::advance_job() {
  if (picturing_) {
    std::string error;
    if (!picture_.draw_some(kTileBudget, error)) {
      picturing_ = false;
      picture_ = PictureTiles{};
      panel_.message = job_failed_ + error;
    } else if (picture_.done()) {
      picturing_ = false;
      const int width = picture_.width(), height = picture_.height();
      runner_.start([rgb = picture_.take_rgb(), width, height,
                     output = picture_output_](const jobs::Control& control) {
        return write_picture(rgb, width, height, output, control, kTilesShare);
      });
    }
  }
  JobResult result;
  if (runner_.take_result(result)) {
    if (!result.error)
      panel_.message = result.message;
    else if (result.error.kind == jobs::JobError::Kind::cancelled)
      panel_.message = job_cancelled_;
    else
      panel_.message = job_failed_ + result.error.message;
  }
  PanelJob& job = panel_.job;
  job.running = job_running();
  if (!job.running) {
    job = PanelJob{};
  } else if (picturing_) {
    job.stage = "drawing";
    job.fraction = float(picture_.fraction() * kTilesShare);
  } else {
    const JobRunner::Status status = runner_.status();
    job.stage = status.stage;
    job.fraction = float(status.fraction);
  }
}

void Designer::cancel_job() {
  if (picturing_) {
    picturing_ = false;
    picture_ = PictureTiles{};
    panel_.message = job_cancelled_;
    return;
  }
  if (!runner_.busy()) return;
  runner_.cancel();
  panel_.job.cancelling = true;
}

// Cancels the job and waits for it: no file of it is left.
void Designer::stop_job() {
  picturing_ = false;
  picture_ = PictureTiles{};
  runner_.cancel();
  JobResult ignored;
  runner_.wait(ignored);
}

// A stop signal ends the program as closing does, without a question: the
// job is cancelled and the unsaved changes stay in the recovery file for
// the next start.
void Designer::stop_for_signal(int signo) {
  stop_job();
  std::string error;
  if (!doc_.keep_recovery_now(seconds_since_start(), error))
    std::fprintf(stderr, "shell-designer: the unsaved changes could not be kept: %s\n",
                 error.c_str());
  else if (doc_.modified())
    std::fprintf(stderr, "shell-designer: stopped by signal %d; the unsaved changes are in %s\n",
                 signo, doc_.recovery_path().c_str());
  exit_status_ = 128 + signo;
}

bool Designer::save(bool to_new_path) {
  std::string error;
  const std::string target = to_new_path ? std::string(panel_.save_as_path) : doc_.path();
  if (target.empty()) {
    panel_.message = "This gallery has no file yet: type a path beside Save as.";
    return false;
  }
  const bool same_file = !to_new_path || target == doc_.path();
  if (same_file && doc_.changed_on_disk()) {
    const std::string text = doc_.display_name() +
                             " changed on disk since it was loaded. Overwrite it?";
    if (MessageBoxA(HWINDOW, text.c_str(), "shell-designer", MB_YESNO | MB_ICONQUESTION) != IDYES) {
      panel_.message = "Not saved: the file on disk was left as it is.";
      return false;
    }
  } else if (!same_file && disk_stamp(target).exists) {
    const std::string text = target + " exists. Replace it?";
    if (MessageBoxA(HWINDOW, text.c_str(), "shell-designer", MB_YESNO | MB_ICONQUESTION) != IDYES) {
      panel_.message = "Not saved.";
      return false;
    }
  }
  const bool ok = to_new_path ? doc_.save_as(target, error) : doc_.save(error);
  if (!ok) {
    panel_.message = "Not saved: " + error;
    return false;
  }
  panel_.message = "Saved " + doc_.path() + ".";
  watch_.watch(doc_.path());
  return true;
}

void Designer::do_request(PanelRequest request) {
  switch (request) {
    case PanelRequest::kNone:
      return;
    case PanelRequest::kSave:
      save(false);
      return;
    case PanelRequest::kSaveAs:
      save(true);
      return;
    case PanelRequest::kExport:
      start_export();
      return;
    case PanelRequest::kExportPicture:
      start_picture();
      return;
    case PanelRequest::kCancelJob:
      cancel_job();
      return;
  }
}

void Designer::pump() {
  MSG m;
  while (ACTIVE && PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
    if (glue_->wants_next_frame(m)) break;
    if (!GetMessageA(&m, nullptr, 0, 0)) break;
    // The character a key makes is queued right behind it.
    TranslateMessage(&m);
    const bool taken = glue_->feed(m);
    if (m.message == WM_CLOSE || (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE && !taken)) {
      if (confirm_close()) DestroyWindow(HWINDOW);
      continue;
    }
    if (!taken && handle_shortcut(m)) continue;
    if (!taken && m.message == WM_LBUTTONDOWN) {
      view_click_ = true;
      down_x_ = platform::lparam_x(m.lParam);
      down_y_ = platform::lparam_y(m.lParam);
    }
    if (m.message == WM_LBUTTONUP && view_click_) {
      view_click_ = false;
      const int x = platform::lparam_x(m.lParam), y = platform::lparam_y(m.lParam);
      // A click, not a drag that turned the view.
      if (std::abs(x - down_x_) <= 3 && std::abs(y - down_y_) <= 3) {
        pick_ = true;
        pick_x_ = x;
        pick_y_ = y;
      }
    }
    if (!taken) DispatchMessageA(&m);
  }
}

void Designer::update_title() {
  title_ = "shell-designer - " + doc_.display_name() + (doc_.modified() ? " *" : "");
  SETTITLENAME = title_.c_str();
  if (HWINDOW != nullptr && title_ != shown_title_) {
    SetWindowTextA(HWINDOW, title_.c_str());
    shown_title_ = title_;
  }
}

void Designer::update_status(double frame_ms) {
  char counts[96] = "";
  char timing[48];
  std::string shell = "no shell selected";
  const int sel = doc_.selected();
  if (sel >= 0) {
    const shell_file::Shell& s = doc_.gallery().shells[size_t(sel)];
    shell = "shell: " + s.name;
    std::int64_t v = shell_file::surface_vertices(s.outer.shape);
    std::int64_t t = surface_triangles(s.outer.shape);
    if (s.has_inner) {
      v += shell_file::surface_vertices(s.inner.shape);
      t += surface_triangles(s.inner.shape);
    }
    std::snprintf(counts, sizeof counts, "%lld vertices, %lld triangles", (long long)v,
                  (long long)t);
  }
  std::snprintf(timing, sizeof timing, "frame %.1f ms", frame_ms);
  const std::string& recovery = doc_.recovery_error();
  const std::string parts[kStatusParts] = {
      doc_.display_name(), doc_.modified() ? "modified" : "saved", shell, counts, timing,
      recovery.empty() ? "" : "no recovery file: " + recovery};
  for (int i = 0; i < kStatusParts; ++i) {
    if (parts[i] == status_[i]) continue;
    status_[i] = parts[i];
    SendMessageA(HSTATUS, SB_SETTEXTA, WPARAM(i), reinterpret_cast<LPARAM>(status_[i].c_str()));
  }
}

// The file (or a new gallery), the texture folder, the presets and the
// panel's lists. False with the exit status when FILE cannot be read.
bool Designer::load(int& status) {
  if (!options_.file.empty()) {
    std::string error;
    if (!doc_.open(options_.file, error)) {
      std::fprintf(stderr, "shell-designer: %s\n", error.c_str());
      status = 2;
      return false;
    }
  } else {
    doc_.start_new(shell_file::builtin_gallery());
  }
  if (!options_.textures_given) {
    // Chosen once the file has loaded, so an unreadable FILE is one line.
    std::vector<const char*> files;
    for (const shells::GalleryTexture& t : shells::kGalleryTextures) files.push_back(t.file);
    std::string note;
    options_.textures = tool_files::default_texture_folder(files, &note);
    if (!note.empty()) std::fprintf(stderr, "shell-designer: %s\n", note.c_str());
  }
  load_presets();
  panel_.textures = texture_files(options_.textures);
  std::snprintf(panel_.save_as_path, sizeof panel_.save_as_path, "%s",
                doc_.path().empty() ? "galleria.toml" : doc_.path().c_str());
  return true;
}

void Designer::offer_recovery() {
  if (!doc_.recovery_waiting()) return;
  const std::string text = "Changes to " + doc_.display_name() +
                           " were not saved when the designer last stopped. Restore them?";
  if (MessageBoxA(HWINDOW, text.c_str(), "shell-designer", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    std::string error;
    if (!doc_.restore_recovery(error)) panel_.message = "Not restored: " + error;
  } else {
    doc_.drop_recovery();
  }
}

// The files' side of a frame: live reload, the recovery file and its
// failure, told once.
void Designer::keep_files() {
  if (watch_.changed() && doc_.reload()) panel_.message = "Reloaded " + doc_.path() + ".";
  std::string recovery_error;
  doc_.keep_recovery(seconds_since_start(), 2.0, recovery_error);
  // Told once on standard error and in the panel; the status bar shows it
  // until a write succeeds.
  if (doc_.recovery_error().empty() != !recovery_failed_) {
    recovery_failed_ = !doc_.recovery_error().empty();
    if (recovery_failed_) {
      std::fprintf(stderr, "shell-designer: the recovery file cannot be written: %s\n",
                   doc_.recovery_error().c_str());
      panel_.message = "The recovery file cannot be written (tried again later): " +
                       doc_.recovery_error();
    }
  }
}

// The scene, the selected shell's box and the panel; the panel's request.
PanelRequest Designer::draw_frame(double now) {
  if (pick_) {
    pick_ = false;
    draw_pick_scene(draws_, shell_of_draw_);
    doc_.select(picked_shell(pick_x_, pick_y_, HEIGHT));
  }
  glClear(GL_COLOR_BUFFER_BIT);
  draw_scene(draws_);
  const int sel = doc_.selected();
  if (sel >= 0) {
    if (box_for_ != sel || box_version_ != doc_.version()) {
      box_for_ = sel;
      box_version_ = doc_.version();
      box_ = ShellBox{};
      for (size_t i = 0; i < draws_.size(); ++i)
        if (shell_of_draw_[i] == sel) {
          box_ = shell_box(draws_[i], box_mesh_);
          break;
        }
    }
    draw_selection_box(box_);
  }

  const double panel_start = cpu_ms();
  glue_->new_frame(WIDTH, HEIGHT, float(now - last_frame_));
  RECT bar{0, 0, 0, 0};
  if (HSTATUS != nullptr) GetClientRect(HSTATUS, &bar);
  const PanelRequest request = draw_panel(panel_, doc_, presets_, HEIGHT - (bar.bottom - bar.top));
  const bool held = ImGui::IsAnyItemActive();
  glue_->render();
  const double panel_ms = cpu_ms() - panel_start;
  SwapBuffers(DCWINDOW);
  ++FPSCOUNT;

  // A smoothed frame time: the time from one frame to the next.
  const double dt_ms = (now - last_frame_) * 1000;
  frame_ms_ = frame_ms_ == 0 ? dt_ms : frame_ms_ * 0.9 + dt_ms * 0.1;
  if (frame_log_ != nullptr && frames_.size() < frames_.capacity())
    frames_.push_back(FrameRecord{float(dt_ms), float(panel_ms), held});
  last_frame_ = now;
  return request;
}

// The texts are made again only when something they show changed, and the
// frame time twice a second: a frame itself allocates nothing.
void Designer::update_texts(double now) {
  const bool modified = doc_.modified();
  if (doc_.version() != shown_version_ || modified != shown_modified_ ||
      doc_.selected() != shown_selected_ || now - status_time_ >= 0.5) {
    shown_version_ = doc_.version();
    shown_modified_ = modified;
    shown_selected_ = doc_.selected();
    status_time_ = now;
    update_title();
    update_status(frame_ms_);
  }
}

void Designer::write_frame_log() const {
  if (frame_log_ == nullptr) return;
  if (std::FILE* f = std::fopen(frame_log_, "w")) {
    std::fputs("frame_ms panel_cpu_ms held\n", f);
    for (const FrameRecord& r : frames_)
      std::fprintf(f, "%.3f %.4f %d\n", r.frame_ms, r.panel_ms, r.held ? 1 : 0);
    std::fclose(f);
  }
}

int Designer::run() {
  int status = 0;
  if (!load(status)) return status;
  open_window();
  auto glue = std::make_unique<ImGuiGlue>();
  glue_ = glue.get();
  offer_recovery();
  if (!doc_.path().empty()) watch_.watch(doc_.path());

  frame_log_ = std::getenv("SHELL_DESIGNER_FRAME_LOG");
  if (frame_log_ != nullptr) frames_.reserve(1 << 20);
  last_frame_ = seconds_since_start();
  while (ACTIVE) {
    pump();
    if (!ACTIVE) break;
    if (const int signo = signals::take_termination_signal()) {
      stop_for_signal(signo);
      break;
    }
    keep_files();
    rebuild_scene();
    advance_job();
    const double now = seconds_since_start();
    do_request(draw_frame(now));
    update_texts(now);
  }
  write_frame_log();
  // ImGui's OpenGL objects go while the context is still there.
  glue_ = nullptr;
  glue.reset();
  DELETEOGLWINDOW();
  return exit_status_;
}

}  // namespace

int run_designer(const Options& options) {
  Designer designer(options);
  return designer.run();
}

}  // namespace designer
