#pragma once
// A seeded random script of what a child does to a phone: taps anywhere and on the buttons of
// whatever screen is up, flicks and drags, keys, pauses, the app covered and uncovered, and
// language switches. Memory is logged after the first engine minute, half way and at the end,
// each time after a drawn frame.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace soak {

class Monkey {
 public:
  // `pages`: the menu's page objects ("Page06RedHat"), whose Play buttons a tap may aim at.
  Monkey(std::uint64_t seed, std::vector<std::string> pages) : _rng(seed), _pages(std::move(pages)) {}

  std::string Script(double minutes) {
    _out = "# A monkey, seed and all; written by the soak test.\nwait 4\nwait-active 5 Canvas/Menu true\nwait 2\n";
    _time = 0;
    bool minuteLogged = false, halfLogged = false;
    double shot = 0;
    while (_time < minutes * 60) {
      Act();
      // Headless frames are drawn only when read: a picture now and then keeps the drawing
      // (textures, text bitmaps, the driver) in the soak.
      if (_time - shot >= 10) {
        _out += "draw-frame\n";
        shot = _time;
      }
      if (!minuteLogged && _time >= 60) {
        _out += Home() + "draw-frame\nlog-memory minute-one\n";
        minuteLogged = true;
      }
      if (!halfLogged && _time >= minutes * 30) {
        _out += Home() + "draw-frame\nlog-memory half\n";
        halfLogged = true;
      }
    }
    // Whatever was held is let go, and the last screen settles before the figure.
    _out += "resume\nfocus gained\n" + Home() + "draw-frame\nlog-memory end\nquit\n";
    return _out;
  }

 private:
  void Act() {
    const int roll = Below(100);
    if (roll < 28) Tap(Number(40, 1040), Number(40, 1880));
    else if (roll < 55) TapIf(Pick(Buttons()));
    else if (roll < 70) Drag();
    else if (roll < 78) Key();
    else if (roll < 88) Wait(Number(0.1, 3));
    else if (roll < 92) Pair("pause", "resume");
    else if (roll < 96) Pair("focus lost", "focus gained");
    else Language();
  }

  // Back to the menu by the keys before each figure, so figures taken on different screens
  // are not compared: a reading screen holds more than the menu by design.
  static std::string Home() {
    std::string out;
    for (int i = 0; i < 4; ++i) out += "press escape\nwait 1.5\n";
    return out + "wait 2\n";
  }

  void Tap(double x, double y) { Line(fmt::format("tap {:.0f} {:.0f}", x, y), 2.0 / 60); }
  void TapIf(const std::string& path) { Line("tap-if " + path, 2.0 / 60); }
  void Wait(double s) { Line(fmt::format("wait {:.2f}", s), s); }

  void Drag() {
    const double s = Number(0.1, 1.5);
    const double y = Number(300, 1600), x = Number(100, 980);
    switch (Below(3)) {
      case 0:  // a page flick, either way
        if (Below(2)) Line(fmt::format("drag 1000 {:.0f} 100 {:.0f} {:.2f}", y, y, s), s + 3.0 / 60);
        else Line(fmt::format("drag 100 {:.0f} 1000 {:.0f} {:.2f}", y, y, s), s + 3.0 / 60);
        break;
      case 1:  // a scroll of the text, up or down
        Line(fmt::format("drag {:.0f} {:.0f} {:.0f} {:.0f} {:.2f}", x, y, x, Number(200, 1700), s),
             s + 3.0 / 60);
        break;
      default:
        Line(fmt::format("drag {:.0f} {:.0f} {:.0f} {:.0f} {:.2f}", x, y, Number(0, 1080),
                         Number(0, 1920), s),
             s + 3.0 / 60);
    }
    Wait(Number(0.2, 1));
  }

  void Key() {
    static const std::vector<std::string> keys = {"escape", "space", "return", "a", "backspace"};
    const std::string& key = Pick(keys);
    Line("key " + key + " down", 1.0 / 60);
    if (Below(4)) Wait(Number(0, 0.5));
    Line("key " + key + " up", 1.0 / 60);
  }

  void Pair(const std::string& on, const std::string& off) {
    Line(on, 0);
    Wait(Number(0.2, 4));
    Line(off, 0);
  }

  // The language button, the panel's language, and time for the menu to come back.
  void Language() {
    TapIf("Canvas/TopBar/LanguageButton");
    Wait(1.6);
    TapIf(Below(2) ? "Canvas/LanguagePanel/English" : "Canvas/LanguagePanel/Russian");
    Wait(Number(2, 4));
  }

  const std::vector<std::string>& Buttons() {
    if (_buttons.empty()) {
      _buttons = {"Canvas/Card/Play", "Canvas/Card/Back", "Canvas/TextScreen/Close",
                  "Canvas/TextScreen/CloseToPreview", "Canvas/Preview/Close",
                  "Canvas/Preview/Panel/Play", "Canvas/Preview/Panel/PlayText",
                  "Canvas/TextScreen/SlideMode/SlideReader/Next",
                  "Canvas/TextScreen/SlideMode/SlideReader/Prev",
                  "Canvas/TextScreen/SlideMode/SlideReader/VoiceSilence",
                  "Canvas/TextScreen/Reading/ScrollMode/Controls/AutoScrollRun",
                  "Canvas/TextScreen/Reading/ScrollMode/Controls/AutoScrollStop",
                  "Canvas/TextScreen/Reading/ScrollMode/Controls/Voice/VoiceMute",
                  "Canvas/TextScreen/Reading/ScrollMode/Controls/Voice/VoiceUnmute",
                  "Canvas/TextScreen/Reading/ScrollMode/Controls/Voice/VoiceVolume/Open",
                  "Canvas/TopBar/MenuButton", "Canvas/TopBar/RateButton", "Canvas/ListHeader/Back",
                  "Canvas/SideMenu/Language", "Canvas/TopBar/LanguageButton"};
      for (const char* id : {"Alice", "BeautyAndTheBeast", "Bremenskie", "IvanKing", "Kolobok",
                             "Koza", "Masha", "RedHat", "Repka", "Shelkynchik"})
        _buttons.push_back(std::string("Canvas/SideMenu/Tales/Grid/Tale") + id);
      for (const auto& page : _pages)
        for (const char* language : {"Russian", "English"})
          _buttons.push_back(fmt::format("Canvas/Menu/Planets/{}/Carousel/Content/{}/Play", language, page));
    }
    return _buttons;
  }

  void Line(const std::string& step, double seconds) {
    _out += step + "\n";
    _time += seconds;
  }
  template <class T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(static_cast<int>(from.size()))];
  }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }
  double Number(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(_rng); }

  std::mt19937_64 _rng;
  std::vector<std::string> _pages, _buttons;
  std::string _out;
  double _time = 0;
};

}  // namespace soak
