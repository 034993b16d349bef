// The engine's services as the game sees them. Each is declared in its own header.
#pragma once

namespace sw {

class Time;
class Input;
class Prefs;
class Records;
class DataFiles;
class Log;
class Random;
class Screen;
class Application;
class SceneManager;
class Assets;
class Registry;
class Physics;
class Gui;
class Audio;
class Tweens;
class AdsSdk;
class Analytics;
class FallbackNetwork;

struct Services {
  Time* time = nullptr;
  Input* input = nullptr;
  Prefs* prefs = nullptr;
  Records* records = nullptr;  // the longest rides
  DataFiles* files = nullptr;  // the game's own files beside the preferences
  Log* log = nullptr;
  Random* random = nullptr;
  Screen* screen = nullptr;
  Application* app = nullptr;
  SceneManager* scenes = nullptr;
  Assets* assets = nullptr;
  Registry* registry = nullptr;
  Physics* physics = nullptr;
  Gui* gui = nullptr;
  Audio* audio = nullptr;
  Tweens* tweens = nullptr;
  AdsSdk* ads = nullptr;
  Analytics* analytics = nullptr;
  FallbackNetwork* fallback_ads = nullptr;  // the second ad network
};

}  // namespace sw
