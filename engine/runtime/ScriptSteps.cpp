/*
 * Defines the built-in script steps and the table that maps each step's name to the factory that
 * makes it. A step reads and checks its arguments in its constructor, while the script is being
 * loaded, and acts on the world, the input or the drawn frame later, in Tick. Input steps ask for
 * a frame after each thing they feed, so the game has reacted before the next step looks; waits
 * poll once a frame until their condition or time limit is met; checks throw ScriptError when what
 * they find differs from what the script expects. ScriptSteps::Make ties the two phases together
 * by looking up the name and calling its factory.
 */
#include "engine/runtime/ScriptSteps.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Values.h"
#include "engine/core/World.h"
#include "engine/runtime/PngWriter.h"
#include "engine/runtime/Pointer.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/SceneDrawer.h"
#include "engine/runtime/ScreenCheck.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/ScriptContext.h"
#include "engine/runtime/ScriptError.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {

using Progress = ScriptStep::Progress;

// Frames step whole 1/60 s, which float sums land on only within rounding.
constexpr double kTimeSlack = 1e-6;
// How far two numbers may differ and still count as equal, in expect-setting and in expect-value
// unless the line gives its own tolerance.
constexpr double kDefaultTolerance = 1e-4;

// The first scene in the world's list that has the path wins. Steps call this each time they need
// the object and keep the path, not the pointer, since the object may be destroyed between frames.
SceneObject* FindObject(World& world, const std::string& path) {
  for (Scene* scene : world.LoadedScenes())
    if (SceneObject* o = scene->FindPath(path)) return o;
  return nullptr;
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// Runs a fixed list of actions, one per frame; the step is done the frame after the last,
// so what the input caused has happened before the next step looks.
// Script points are reference-canvas pixels (1080 x 1920); the pointer takes screen pixels.
// Mapped as a canvas fitted to the screen's width and centred on it, so a script plays the
// same at any screen size.
Vec2 CanvasToScreen(Vec2 p) {
  const Vec2 reference{1080, 1920};
  const Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  // With no screen size there is no scale to work out, so the point goes through unchanged.
  if (screen.x <= 0 || screen.y <= 0) return p;
  // On a 540 x 1200 screen the scale is 0.5: canvas point (540, 960) lands on the centre, (270,
  // 600), and (0, 0) lands on (0, 120), below a strip the canvas does not cover.
  const float s = screen.x / reference.x;
  return screen * 0.5f + (p - reference * 0.5f) * s;
}

class FrameSequence : public ScriptStep {
 public:
  Progress Tick(ScriptContext& ctx) override {
    // With Frames() of 2 the first two calls act and ask for a frame, and the third only reports
    // Done, so the next step can start before that same frame.
    if (_next == Frames()) return Progress::Done;
    Act(ctx, _next++);
    return Progress::NeedsFrame;
  }

 protected:
  virtual int Frames() const = 0;
  virtual void Act(ScriptContext& ctx, int frame) = 0;

 private:
  int _next = 0;
};

class WaitStep : public ScriptStep {
 public:
  explicit WaitStep(const ScriptArgs& a) {
    a.Expect(1, "SECONDS");
    _seconds = a.NonNegative(0, "SECONDS");
  }
  Progress Tick(ScriptContext&) override {
    const double now = Time::UnscaledTime();
    // The clock starts at the first Tick and not in the constructor, because the step is built
    // when the script is loaded and may wait long for its turn.
    if (!_start) _start = now;
    // For "wait 0.1", six frames may add up to 0.0999999; the slack accepts that instead of
    // waiting for a seventh. "wait 0" is done at once without a frame.
    return now - *_start >= _seconds - kTimeSlack ? Progress::Done : Progress::NeedsFrame;
  }

 private:
  double _seconds = 0;
  std::optional<double> _start;
};

class TapStep : public FrameSequence {
 public:
  // `optional`: a missing or inactive object is passed over instead of failing the run.
  explicit TapStep(const ScriptArgs& a, bool optional = false) : _optional(optional) {
    if (optional) {
      a.Expect(1, "PATH");
      _path = a.Word(0);
    } else if (a.Count() == 2) {
      // Two words are always read as a point, so a path given to tap must be a single word.
      _point = Vec2{a.Number(0, "X"), a.Number(1, "Y")};
    } else {
      // The quotes inside the usage text close and reopen the pair that Expect puts around it,
      // giving "tap: expected 'tap PATH' or 'tap X Y'".
      a.Expect(1, "PATH' or 'tap X Y");
      _path = a.Word(0);
    }
  }

 protected:
  int Frames() const override { return 2; }
  void Act(ScriptContext& ctx, int frame) override {
    if (frame == 0) {
      // A word is never empty, so an empty path can only mean that a point was given.
      if (!_path.empty()) {
        SceneObject* o = FindObject(ctx.world, _path);
        if (_optional && !(o && o->ActiveInHierarchy())) {
          // A passed-over tap still takes its two frames; the flag keeps the second one from
          // releasing a press that was never made.
          _skipped = true;
          return;
        }
        if (!o) throw ScriptError(fmt::format("tap {}: no object at that path", _path));
        if (!o->ActiveInHierarchy())
          throw ScriptError(fmt::format("tap {}: the object is not active", _path));
        // The centre is found once, at the press, and the release reuses it, so an object that
        // moves in between does not turn the tap into a drag. It needs no mapping, unlike a typed
        // point.
        _at = Layout::WorldCenter(*o);
      } else {
        _at = CanvasToScreen(_point);
      }
      Pointer::Down(_at);
    } else if (!_skipped) {
      Pointer::Up(_at);
    }
  }

 private:
  bool _optional = false, _skipped = false;
  std::string _path;
  Vec2 _point;  // a canvas point, when no path is given
  Vec2 _at;     // where the press goes, in screen pixels
};

class DragStep : public ScriptStep {
 public:
  explicit DragStep(const ScriptArgs& a) {
    a.Expect(5, "X1 Y1 X2 Y2 SECONDS");
    _from = {a.Number(0, "X1"), a.Number(1, "Y1")};
    _to = {a.Number(2, "X2"), a.Number(3, "Y2")};
    _seconds = a.NonNegative(4, "SECONDS");
  }
  Progress Tick(ScriptContext&) override {
    const double now = Time::UnscaledTime();
    switch (_stage) {
      case Stage::Press:
        Pointer::Down(CanvasToScreen(_from));
        // Time runs from the press, so the first move, one frame later, already covers that
        // frame's share of the way.
        _start = now;
        _stage = Stage::Move;
        return Progress::NeedsFrame;
      case Stage::Move: {
        // A duration of 0 goes straight to the end instead of dividing by zero. Half a second
        // after the press of a 2 second drag from (100, 200) to (300, 200), t is 0.25 and the
        // pointer is at (150, 200).
        const double t = _seconds <= 0 ? 1.0 : std::min(1.0, (now - _start) / _seconds);
        // Rounding can leave t just under 1 on the last frame; snapping it to 1 puts the last move
        // exactly on the target and ends the stage without an extra frame.
        const float f = t >= 1 - kTimeSlack ? 1.0f : static_cast<float>(t);
        Pointer::Move(CanvasToScreen(_from + (_to - _from) * f));
        // The release waits for the next Tick, so one frame sees the pointer at the target while
        // it is still pressed.
        if (f >= 1) _stage = Stage::Release;
        return Progress::NeedsFrame;
      }
      case Stage::Release:
        Pointer::Up(CanvasToScreen(_to));
        _stage = Stage::Finished;
        // One more frame passes after the release, so its effects are there before the next step
        // runs.
        return Progress::NeedsFrame;
      case Stage::Finished:
        break;
    }
    return Progress::Done;
  }

 private:
  enum class Stage { Press, Move, Release, Finished };
  Vec2 _from, _to;
  double _seconds = 0;
  double _start = 0;
  Stage _stage = Stage::Press;
};

// Feeds one change of a key, so a script can hold it down across other steps. The step itself does
// not release it; that takes a second line with "up".
class KeyStep : public FrameSequence {
 public:
  explicit KeyStep(const ScriptArgs& a) {
    a.Expect(2, "NAME down|up");
    _name = a.Word(0);
    _down = a.Choice(1, "down", "up");
  }

 protected:
  int Frames() const override { return 1; }
  void Act(ScriptContext&, int) override { Input::FeedKey(_name, _down); }

 private:
  std::string _name;
  bool _down = false;
};

// A key pressed and let go, as a quick tap of it: down for one frame, up in the next.
class PressStep : public FrameSequence {
 public:
  explicit PressStep(const ScriptArgs& a) {
    a.Expect(1, "NAME");
    _name = a.Word(0);
  }

 protected:
  int Frames() const override { return 2; }
  void Act(ScriptContext&, int frame) override { Input::FeedKey(_name, frame == 0); }

 private:
  std::string _name;
};

// The mouse over a canvas point, its wheel turned by some notches in one frame.
class WheelStep : public FrameSequence {
 public:
  explicit WheelStep(const ScriptArgs& a) {
    a.Expect(3, "X Y NOTCHES");
    _point = Vec2{a.Number(0, "X"), a.Number(1, "Y")};
    _notches = a.Number(2, "NOTCHES");
  }

 protected:
  int Frames() const override { return 1; }
  void Act(ScriptContext&, int) override {
    // The pointer is placed first and the wheel turned in the same call, so the coming frame gets
    // both together.
    Pointer::Hover(CanvasToScreen(_point));
    Input::FeedMouseScroll({0, _notches});
  }

 private:
  Vec2 _point;
  float _notches = 0;
};

// A step done at once by one call.
class ActionStep : public ScriptStep {
 public:
  explicit ActionStep(std::function<void(ScriptContext&)> action) : _action(std::move(action)) {}
  Progress Tick(ScriptContext& ctx) override {
    _action(ctx);
    // No frame is asked for, so the step after "pause" or "focus lost" runs before the same frame.
    return Progress::Done;
  }

 private:
  std::function<void(ScriptContext&)> _action;
};

// The last drawn frame, flushed; empty before the first frame.
Pixels ReadFrame(ScriptContext& ctx) {
  // Drawing still held by the drawer has to reach the renderer before the pixels are read back, or
  // the picture would lack it.
  if (ctx.drawer && ctx.renderer) ctx.drawer->Flush(*ctx.renderer);
  return ctx.renderer ? ctx.renderer->ReadPixels() : Pixels{};
}

// The game's own screen inside a frame that has bars beside it (a window of another shape).
Pixels GameScreen(ScriptContext& ctx, const Pixels& frame) {
  // Equal sizes mean there are no bars to cut off.
  if (!ctx.renderer || (ctx.renderer->Width() == frame.width &&
                        ctx.renderer->Height() == frame.height))
    return frame;
  const CanvasView::PixelRect r = ctx.renderer->Screen();
  // A rectangle reaching outside the frame would make the copy below read beyond the pixel buffer,
  // so the whole frame is used instead.
  if (r.x < 0 || r.y < 0 || r.x + r.width > frame.width || r.y + r.height > frame.height)
    return frame;
  Pixels out{r.width, r.height, std::vector<std::uint8_t>(std::size_t(r.width) * r.height * 4)};
  // Pixels take four bytes each and rows are copied one at a time because the two widths differ.
  // With a frame 1000 wide and a screen 600 wide at x 200, y 0, row 1 is read from byte (1000 +
  // 200) * 4 = 4800 and written at byte 2400.
  for (int y = 0; y < r.height; ++y)
    std::copy_n(&frame.rgba[(std::size_t(r.y + y) * frame.width + r.x) * 4], std::size_t(r.width) * 4,
                &out.rgba[std::size_t(y) * r.width * 4]);
  return out;
}

// Logs every text's contrast and fails with all the faults found, naming each object.
void CheckScreen(ScriptContext& ctx, const Pixels& frame, const std::string& where) {
  const Pixels pixels = GameScreen(ctx, frame);
  const ScreenCheck::Result r = ScreenCheck::Run(ctx.world, pixels, FontCache::Shared());
  if (r.Clean()) {
    // A contrast ratio is at least 1, so 0 can stand for "none yet"; it is also what the log shows
    // when the screen has no texts. Only the count and the lowest ratio are logged.
    double lowest = 0;
    for (const auto& c : r.contrasts)
      if (lowest == 0 || c.ratio < lowest) lowest = c.ratio;
    Log::Info(fmt::format("screen check {}: clean ({} texts, lowest contrast {:.2f}:1)", where,
                          r.contrasts.size(), lowest));
    return;
  }
  // Each finding gets its own warning in the log, and all are joined with "; " for the error,
  // which has to stay one line.
  std::string all;
  for (const auto& f : r.findings) {
    Log::Warning(fmt::format("screen check {}: {}", where, f.message));
    all += (all.empty() ? "" : "; ") + f.message;
  }
  throw ScriptError(fmt::format("{}: {} fault{} on the screen: {}", where, r.findings.size(),
                                r.findings.size() == 1 ? "" : "s", all));
}

// A step that reads the last drawn frame. At the very start nothing is drawn yet: it waits one
// frame for the first, and fails naming itself if there is still none.
class FrameStep : public ScriptStep {
 public:
  Progress Tick(ScriptContext& ctx) override {
    const Pixels pixels = ReadFrame(ctx);
    if (pixels.rgba.empty()) {
      // Without a renderer no frame can ever arrive, so waiting is pointless; the flag limits the
      // wait to one frame.
      if (ctx.renderer && !_waited) {
        _waited = true;
        return Progress::NeedsFrame;
      }
      // Only a step that overrides NeedsPixels gets by without a picture.
      if (!NeedsPixels()) return Progress::Done;
      throw ScriptError(What() + ": no frame drawn");
    }
    Use(ctx, pixels);
    return Progress::Done;
  }

 protected:
  virtual std::string What() const = 0;
  virtual void Use(ScriptContext&, const Pixels&) {}
  virtual bool NeedsPixels() const { return true; }

 private:
  bool _waited = false;
};

// Draws the last frame as a screenshot would, keeping and checking nothing: a random walk
// stops in between screens, which no check should judge.
class DrawFrameStep : public FrameStep {
 public:
  explicit DrawFrameStep(const ScriptArgs& a) { a.Expect(0, ""); }

 protected:
  std::string What() const override { return "draw-frame"; }
  // The flush and read in FrameStep::Tick are the whole work of this step, so the empty Use is
  // enough and a run without a renderer passes.
  bool NeedsPixels() const override { return false; }
};

class ExpectScreenCleanStep : public FrameStep {
 public:
  explicit ExpectScreenCleanStep(const ScriptArgs& a) { a.Expect(0, ""); }

 protected:
  std::string What() const override { return "expect-screen-clean"; }
  void Use(ScriptContext& ctx, const Pixels& pixels) override {
    CheckScreen(ctx, pixels, "expect-screen-clean");
  }
};

// Resident memory now and at its highest, from the kernel's view of this process.
std::string MemoryLine(const std::string& name) {
  // The -1 stays in the log line where the file cannot be opened or lacks the entry, as on systems
  // without /proc.
  long long resident = -1, peak = -1;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // For "VmRSS:   20480 kB" the number is read after the six-character label; atoll skips the
    // blanks and stops at the unit.
    if (line.starts_with("VmRSS:")) resident = std::atoll(line.c_str() + 6);
    if (line.starts_with("VmHWM:")) peak = std::atoll(line.c_str() + 6);
  }
  return fmt::format("memory {}: resident {} kB, peak {} kB", name, resident, peak);
}

class ScreenshotStep : public FrameStep {
 public:
  explicit ScreenshotStep(const ScriptArgs& a) {
    a.ExpectAtLeast(1, "NAME");
    // The name is the rest of the line, so it may hold blanks, and slashes in it make subfolders.
    _name = a.Rest(0) + ".png";
    // Screenshots land inside --screenshot-dir only.
    const std::filesystem::path name(a.Rest(0));
    bool up = false;
    // Whole path parts are compared, so "menu..old" is accepted while "../menu" and "a/../b" are
    // refused.
    for (const auto& part : name) up = up || part == "..";
    // An absolute name has to be refused separately, because joining it to the folder with
    // operator/ would drop the folder.
    if (name.is_absolute() || up)
      throw ScriptError(
          fmt::format("screenshot {}: the name must stay inside the screenshot folder (no leading "
                      "'/', no '..')",
                      a.Rest(0)));
  }

 protected:
  std::string What() const override { return "screenshot " + _name; }
  void Use(ScriptContext& ctx, const Pixels& pixels) override {
    const std::filesystem::path path = std::filesystem::path(ctx.screenshotDir) / _name;
    std::error_code ec;
    // The overload with an error code does not throw a filesystem_error, which the runner would
    // let through without the script's line. A picture that cannot be written is reported just
    // below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    // The file gets the whole frame, bars included; CheckScreen cuts the bars off for itself.
    if (!PngWriter::Write(path.string(), pixels, &error))
      throw ScriptError(fmt::format("screenshot: {}", error));
    Log::Info(fmt::format("script: screenshot {} ({}x{})", _name, pixels.width, pixels.height));
    // Every screen a script keeps is checked as a person would see it; the picture is kept
    // first, to look at what failed.
    CheckScreen(ctx, pixels, "screenshot " + _name);
  }

 private:
  std::string _name;
};

class ExpectLogStep : public ScriptStep {
 public:
  explicit ExpectLogStep(const ScriptArgs& a) {
    a.ExpectAtLeast(1, "TEXT");
    _text = a.Rest(0);
  }
  Progress Tick(ScriptContext& ctx) override {
    // Looks once at the log so far and does not wait; wait-log is the step that polls. A run
    // without a log capture fails here.
    if (!ctx.log || !ctx.log->Contains(_text))
      throw ScriptError(fmt::format("expect-log {}: no such line was logged", _text));
    return Progress::Done;
  }

 private:
  std::string _text;
};

// A missing object, or one about to be destroyed, counts as not active.
bool IsActive(const SceneObject* o) { return o && o->ActiveInHierarchy() && !o->IsDestroyQueued(); }

class ExpectActiveStep : public ScriptStep {
 public:
  explicit ExpectActiveStep(const ScriptArgs& a) {
    a.Expect(2, "PATH true|false");
    _path = a.Word(0);
    _expected = a.Choice(1, "true", "false");
  }
  Progress Tick(ScriptContext& ctx) override {
    SceneObject* o = FindObject(ctx.world, _path);
    const bool active = IsActive(o);
    // A path with no object satisfies "false". When "true" was expected, the note in the message
    // tells a missing object from an inactive one.
    if (active != _expected)
      throw ScriptError(fmt::format("expect-active {}: expected {}, got {}{}", _path,
                                    Bool(_expected), Bool(active),
                                    o ? "" : " (no object at that path)"));
    return Progress::Done;
  }

 private:
  std::string _path;
  bool _expected = false;
};

// The object's world rectangle lies within its root canvas, which covers the screen: a panel
// pushed off the screen is active but neither seen nor touched.
class ExpectOnScreenStep : public ScriptStep {
 public:
  explicit ExpectOnScreenStep(const ScriptArgs& a) {
    a.Expect(1, "PATH");
    _path = a.Word(0);
  }
  Progress Tick(ScriptContext& ctx) override {
    const std::string where = "expect-on-screen " + _path;
    SceneObject* o = FindObject(ctx.world, _path);
    if (!o) throw ScriptError(where + ": no object at that path");
    if (!o->ActiveInHierarchy()) throw ScriptError(where + ": the object is not active");
    const SceneObject* canvas = nullptr;
    // The walk starts at the object itself, so a canvas can be named too, and it goes on to the
    // top, so the outermost root canvas on the way is the one kept.
    for (const SceneObject* p = o; p; p = p->Parent())
      if (const Canvas* c = p->GetComponent<Canvas>(); c && c->IsRootCanvas()) canvas = p;
    if (!canvas) throw ScriptError(where + ": the object is not under a canvas");
    const UiRect r = Layout::WorldRect(*o), screen = Layout::WorldRect(*canvas);
    // Half a pixel of rounding either way.
    constexpr float kSlack = 0.5f;
    // All four sides must be inside, so an object partly off the canvas fails. With a canvas edge
    // at 1080, a right side at 1080.4 passes and one at 1080.6 does not.
    if (r.XMin() < screen.XMin() - kSlack || r.YMin() < screen.YMin() - kSlack ||
        r.XMax() > screen.XMax() + kSlack || r.YMax() > screen.YMax() + kSlack)
      throw ScriptError(fmt::format(
          "{}: its rectangle ({} {})-({} {}) is not within the canvas ({} {})-({} {})", where,
          r.XMin(), r.YMin(), r.XMax(), r.YMax(), screen.XMin(), screen.YMin(), screen.XMax(),
          screen.YMax()));
    return Progress::Done;
  }

 private:
  std::string _path;
};

// Fields of these kinds are compared number by number within a tolerance; the other kinds are
// compared as text.
bool IsNumeric(ValueKind k) {
  switch (k) {
    case ValueKind::Int:
    case ValueKind::Float:
    case ValueKind::Double:
    case ValueKind::Vec2:
    case ValueKind::Vec3:
    case ValueKind::Color:
      return true;
    default:
      return false;
  }
}

std::optional<double> ToNumber(const std::string& w) {
  double v = 0;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // Leftover characters or an empty word give nothing instead of throwing, so the caller can fall
  // back to text or word its own error. Unlike ScriptArgs::Number, this lets "inf" and "nan"
  // through.
  if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
  return v;
}

// A script step is one line, so texts are compared (and reported) with a line break written
// as \n and a backslash as \\.
std::string OneLine(const std::string& text) {
  std::string out;
  // Backslashes are doubled as well, so a text holding a real backslash followed by an n is not
  // taken for one with a line break.
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

// expect-value compares for equality; expect-below/expect-above order one number, for values
// that move over time (a scrollbar falling, a slider filling).
enum class Compare { Equal, Below, Above };

class ExpectValueStep : public ScriptStep {
 public:
  ExpectValueStep(const ScriptArgs& a, Compare compare)
      : _compare(compare),
        _name(compare == Compare::Equal   ? "expect-value"
              : compare == Compare::Below ? "expect-below"
                                          : "expect-above") {
    a.ExpectAtLeast(4, "PATH COMPONENT FIELD VALUE");
    _path = a.Word(0);
    _typeName = a.Word(1);
    _fieldName = a.Word(2);
    _expected = a.Rest(3);
    // The type and the field are looked up while the script is loaded, so a misspelt name stops
    // the run before its first step. The object is looked up only in Tick, as it may not exist
    // yet.
    _type = TypeRegistry::Find(_typeName);
    if (!_type || _type->kind != TypeKind::Component)
      throw ScriptError(fmt::format("{}: no component type '{}'", _name, _typeName));
    _field = _type->FindField(_fieldName);
    if (!_field)
      throw ScriptError(fmt::format("{}: {} has no field '{}'", _name, _typeName, _fieldName));
    if (IsNumeric(_field->type->kind)) ReadNumbers(a);
    // A field that is not numeric leaves the number list empty and is refused here. The word count
    // also refuses a tolerance, as "0.5 ~0.1" yields one number but five words.
    if (_compare != Compare::Equal && (_numbers.size() != 1 || a.Count() != 4))
      throw ScriptError(fmt::format("{}: {}.{} must be compared with one number", _name,
                                    _typeName, _fieldName));
  }

  Progress Tick(ScriptContext& ctx) override {
    const std::string where = fmt::format("{} {} {}.{}", _name, _path, _typeName, _fieldName);
    SceneObject* o = FindObject(ctx.world, _path);
    if (!o) throw ScriptError(where + ": no object at that path");
    void* self = nullptr;
    // The first component that the type accepts is the one read; a second of the same type on the
    // object is not looked at.
    for (const auto& c : o->Components())
      if ((self = _type->fromObject(c.get()))) break;
    if (!self) throw ScriptError(fmt::format("{}: the object has no {}", where, _typeName));
    // The value is compared in its shown form, so the message prints exactly what was matched.
    std::string shown = Values::Show(*_field->type, _field->Get(self));
    if (!IsNumeric(_field->type->kind)) shown = OneLine(shown);
    if (!Matches(shown))
      throw ScriptError(fmt::format("{}: expected {}, got {}", where, _expected, shown));
    return Progress::Done;
  }

 private:
  void ReadNumbers(const ScriptArgs& a) {
    for (int i = 3; i < a.Count(); ++i) {
      const std::string& w = a.Word(i);
      // Only the last word can be a tolerance: "0.5 ~0.01" gives the number 0.5 and the tolerance
      // 0.01. A lone "~" falls through and is refused as a number.
      if (i == a.Count() - 1 && w.size() > 1 && w[0] == '~') {
        auto tol = ToNumber(w.substr(1));
        if (!tol || *tol < 0)
          throw ScriptError(fmt::format("{}: tolerance must be a number, got '{}'", _name, w));
        _tolerance = *tol;
        continue;
      }
      auto v = ToNumber(w);
      if (!v)
        throw ScriptError(fmt::format("{}: {}.{} is a {}: '{}' is not a number", _name,
                                      _typeName, _fieldName, _field->type->name, w));
      _numbers.push_back(*v);
    }
    // Reached when a tolerance is the only value on the line.
    if (_numbers.empty())
      throw ScriptError(fmt::format("{}: {}.{} is a {}: expected numbers", _name, _typeName,
                                    _fieldName, _field->type->name));
  }

  bool Matches(const std::string& shown) const {
    // Text has to match exactly, inner blanks included, since the expected value was taken with
    // Rest.
    if (!IsNumeric(_field->type->kind)) return shown == _expected;
    const auto words = ScriptArgs::Split(shown);
    // The counts must agree, so two numbers against a field shown as three fail instead of passing
    // on the first two.
    if (words.size() != _numbers.size()) return false;
    if (_compare != Compare::Equal) {
      auto v = ToNumber(words[0]);
      // Both orders are strict: a value equal to the number passes neither expect-below nor
      // expect-above.
      return v && (_compare == Compare::Below ? *v < _numbers[0] : *v > _numbers[0]);
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
      auto v = ToNumber(words[i]);
      // Written as "not within" so that a NaN difference, for which every comparison is false,
      // counts as a mismatch. Shown 0.505 against 0.5 with tolerance 0.01 passes.
      if (!v || !(std::abs(*v - _numbers[i]) <= _tolerance)) return false;
    }
    return true;
  }

  Compare _compare;
  const char* _name;
  std::string _path, _typeName, _fieldName, _expected;
  const TypeInfo* _type = nullptr;
  const FieldInfo* _field = nullptr;
  std::vector<double> _numbers;
  double _tolerance = kDefaultTolerance;
};

// Waits until a condition holds, failing once SECONDS of engine time have gone by without it.
class WaitUntilStep : public ScriptStep {
 public:
  Progress Tick(ScriptContext& ctx) override {
    const double now = Time::UnscaledTime();
    if (!_start) _start = now;
    // The condition is tested before the time limit, so it still counts on the last tick, and a
    // limit of 0 gives it exactly one look.
    if (Holds(ctx)) return Progress::Done;
    if (now - *_start >= _seconds - kTimeSlack)
      throw ScriptError(fmt::format("{}: not within {} s", Describe(), _seconds));
    return Progress::NeedsFrame;
  }

 protected:
  virtual bool Holds(ScriptContext& ctx) const = 0;
  virtual std::string Describe() const = 0;
  // Set by the derived class's constructor from its first word.
  double _seconds = 0;

 private:
  std::optional<double> _start;
};

class WaitLogStep : public WaitUntilStep {
 public:
  explicit WaitLogStep(const ScriptArgs& a) {
    a.ExpectAtLeast(2, "SECONDS TEXT");
    _seconds = a.NonNegative(0, "SECONDS");
    _text = a.Rest(1);
  }

 protected:
  // The whole log so far is searched, so a line logged before this step began ends the wait at
  // once. Without a log capture the wait runs into its limit.
  bool Holds(ScriptContext& ctx) const override { return ctx.log && ctx.log->Contains(_text); }
  std::string Describe() const override { return "wait-log " + _text; }

 private:
  std::string _text;
};

class WaitActiveStep : public WaitUntilStep {
 public:
  explicit WaitActiveStep(const ScriptArgs& a) {
    a.Expect(3, "SECONDS PATH true|false");
    _seconds = a.NonNegative(0, "SECONDS");
    _path = a.Word(1);
    _expected = a.Choice(2, "true", "false");
  }

 protected:
  bool Holds(ScriptContext& ctx) const override {
    // Waiting for "false" is satisfied by a missing object or one queued for destruction, as
    // IsActive counts both as inactive.
    return IsActive(FindObject(ctx.world, _path)) == _expected;
  }
  std::string Describe() const override {
    return fmt::format("wait-active {} {}", _path, Bool(_expected));
  }

 private:
  std::string _path;
  bool _expected = false;
};

class ExpectNoLogStep : public ScriptStep {
 public:
  explicit ExpectNoLogStep(const ScriptArgs& a) {
    a.ExpectAtLeast(1, "TEXT");
    _text = a.Rest(0);
  }
  Progress Tick(ScriptContext& ctx) override {
    // Covers the log up to this moment; a line logged later does not fail the step. With no log
    // capture there is nothing to find and it passes.
    if (ctx.log && ctx.log->Contains(_text))
      throw ScriptError(fmt::format("expect-no-log {}: such a line was logged", _text));
    return Progress::Done;
  }

 private:
  std::string _text;
};

// A stored setting, compared as it is shown: strings as they are, numbers as numbers.
class ExpectSettingStep : public ScriptStep {
 public:
  explicit ExpectSettingStep(const ScriptArgs& a) {
    a.ExpectAtLeast(2, "NAME VALUE");
    _name = a.Word(0);
    _expected = a.Rest(1);
  }
  Progress Tick(ScriptContext&) override {
    const std::string where = "expect-setting " + _name;
    // Tested first because the getters answer a missing key with a default, which could look like
    // a stored value.
    if (!Settings::HasKey(_name)) throw ScriptError(where + ": not stored");
    const std::string shown = Shown();
    const auto want = ToNumber(_expected), got = ToNumber(shown);
    // Numbers are used when both sides read as one, so "0.50" matches a stored 0.5, and a stored
    // string "07" matches 7; otherwise the texts must be identical.
    const bool same =
        want && got ? std::abs(*want - *got) <= kDefaultTolerance : shown == _expected;
    if (!same) throw ScriptError(fmt::format("{}: expected {}, got {}", where, _expected, shown));
    return Progress::Done;
  }

 private:
  // An entry has one type; asked as another, it gives the default back.
  std::string Shown() const {
    constexpr std::string_view kNone = "\x01";
    // Each getter is given a default that a script's settings are unlikely to hold; getting it
    // back means the entry is of another type, and the next getter is tried.
    if (std::string s = Settings::GetString(_name, kNone); s != kNone) return s;
    constexpr int kNoInt = std::numeric_limits<int>::min();
    if (int i = Settings::GetInt(_name, kNoInt); i != kNoInt) return std::to_string(i);
    // Float is the last type left, so it needs no marker default.
    return fmt::format("{}", Settings::GetFloat(_name));
  }

  std::string _name, _expected;
};

// Fits steps whose constructor takes the arguments alone; tap-if and the value comparisons need
// one more parameter and have their own lambdas in the table.
template <class Step>
ScriptSteps::Factory Make() {
  return [](const ScriptArgs& a) { return std::make_unique<Step>(a); };
}

ScriptSteps::Factory Action(std::function<void(ScriptContext&)> action) {
  // The action is copied into the factory and again into each step, so one name can appear on many
  // lines of a script.
  return [action](const ScriptArgs& a) {
    a.Expect(0, "");
    return std::make_unique<ActionStep>(action);
  };
}

// The map serves lookups by name, while the vector keeps the order of adding for the list of known
// steps in an error.
struct Table {
  std::map<std::string, ScriptSteps::Factory, std::less<>> factories;
  std::vector<std::string> order;
  void Add(const std::string& name, ScriptSteps::Factory f) {
    // Adding a known name again replaces its factory but keeps its place, so the list has no
    // duplicates.
    if (!factories.contains(name)) order.push_back(name);
    factories[name] = std::move(f);
  }
};

Table& TheTable() {
  // Built on first use, so a static initialiser elsewhere can add steps without depending on the
  // order in which files are initialised.
  static Table table = [] {
    Table t;
    t.Add("wait", Make<WaitStep>());
    t.Add("tap", Make<TapStep>());
    t.Add("tap-if", [](const ScriptArgs& a) { return std::make_unique<TapStep>(a, true); });
    t.Add("drag", Make<DragStep>());
    t.Add("key", Make<KeyStep>());
    t.Add("press", Make<PressStep>());
    t.Add("wheel", Make<WheelStep>());
    t.Add("pause", Action([](ScriptContext& c) { c.world.SetPaused(true); }));
    t.Add("resume", Action([](ScriptContext& c) { c.world.SetPaused(false); }));
    t.Add("focus", [](const ScriptArgs& a) {
      a.Expect(1, "lost|gained");
      // Choice returns true for its first word, so "gained" comes first here although the usage
      // text lists "lost" first.
      const bool focused = a.Choice(0, "gained", "lost");
      return std::make_unique<ActionStep>(
          [focused](ScriptContext& c) { c.world.SetFocused(focused); });
    });
    t.Add("screenshot", Make<ScreenshotStep>());
    t.Add("expect-log", Make<ExpectLogStep>());
    t.Add("expect-active", Make<ExpectActiveStep>());
    // Three names share one class; the comparison is captured by value because the factory runs
    // long after this loop has ended.
    for (auto [name, compare] : {std::pair{"expect-value", Compare::Equal},
                                 std::pair{"expect-below", Compare::Below},
                                 std::pair{"expect-above", Compare::Above}})
      t.Add(name, [compare](const ScriptArgs& a) -> std::unique_ptr<ScriptStep> {
        return std::make_unique<ExpectValueStep>(a, compare);
      });
    t.Add("expect-no-log", Make<ExpectNoLogStep>());
    t.Add("expect-on-screen", Make<ExpectOnScreenStep>());
    t.Add("expect-screen-clean", Make<ExpectScreenCleanStep>());
    t.Add("draw-frame", Make<DrawFrameStep>());
    t.Add("expect-setting", Make<ExpectSettingStep>());
    t.Add("wait-log", Make<WaitLogStep>());
    t.Add("wait-active", Make<WaitActiveStep>());
    t.Add("log-memory", [](const ScriptArgs& a) {
      a.Expect(1, "NAME");
      // Copied out of the arguments, which are gone by the time the action runs.
      const std::string name = a.Word(0);
      return std::make_unique<ActionStep>([name](ScriptContext&) { Log::Info(MemoryLine(name)); });
    });
    // Only sets the flag; ScriptRunner::Tick tests it before starting another step.
    t.Add("quit", Action([](ScriptContext& c) { c.quit = true; }));
    return t;
  }();
  return table;
}

}  // namespace

// Names are resolved while a script is loaded, so a step has to be added before that. Using a
// built-in name replaces the built-in step for scripts loaded afterwards.
void ScriptSteps::Add(const std::string& name, Factory factory) {
  TheTable().Add(name, std::move(factory));
}

std::unique_ptr<ScriptStep> ScriptSteps::Make(const ScriptArgs& args) {
  auto& t = TheTable();
  auto it = t.factories.find(args.Step());
  if (it == t.factories.end()) {
    std::string known;
    for (const auto& n : t.order) known += (known.empty() ? "" : ", ") + n;
    throw ScriptError(fmt::format("unknown step '{}' (known: {})", args.Step(), known));
  }
  // The factory runs the step's constructor, so a ScriptError about bad arguments comes out of
  // this call.
  return it->second(args);
}

}  // namespace engine
