#pragma once

#include "engine/base/Geometry.h"

#include <array>

namespace snugglevale {

// One step of a ride, one action of its sequence.
struct RideStep {
    enum Kind {
        None,        // the end of a ride's steps
        StationOnce, // the station's timeline plays `name` once
        SoundLoop,   // the sound `name` plays looped (until the tail's reaction stops it)
        DogOnce,     // the station's dog plays `name` once
        DogLoop,     // ... looped
        GirlLoop,    // the station's girl plays `name` looped
        Wait,        // `seconds` pass
    };
    Kind kind = None;
    const char* name = nullptr;
    double seconds = 0;
};

// One station of the playground: its grid button, its nodes and files, where
// the pointer hand points, and its ride.
struct PlayStation {
    static constexpr int kMostRideSteps = 8;

    int k = 0;
    const char* button = nullptr;      // "btn"+k, also the main timeline's looping blink of it
    const char* station = nullptr;     // "working"+k
    const char* stationFile = nullptr; // its timeline
    const char* toy = nullptr;         // the node the child touches for the ride (slash path)
    const char* dog = nullptr;         // in the station
    const char* dogFile = nullptr;
    const char* girl = nullptr; // in the station, or null
    const char* girlFile = nullptr;
    bool pausesMainTimeline = true; // opening it stands the main timeline at the grid's rest frame
    bool resetsOnPlayAgain = true;  // play again stands its timeline at frame 0 and flashes
    bool closesToRadio = false;     // closing it brings the radio in instead of the next button
    engine::Vec2 handOnOpen{};
    engine::Vec2 handOnPlayAgain{};
    std::array<RideStep, kMostRideSteps> ride{};
};

namespace play {

inline constexpr const char* kSlideSound = "sounds/tool/slide.mp3";
inline constexpr const char* kSwingSound = "sounds/tool/seesaw.mp3";
inline constexpr const char* kToySound = "sounds/tool/toy1.mp3";
inline constexpr const char* kDiscSound = "sounds/tool/frispey.mp3";

using S = RideStep;

// The five stations in the order the grid opens them.
inline constexpr std::array<PlayStation, 5> kStations{{
    {.k = 1,
     .button = "btn1",
     .station = "working1",
     .stationFile = "Level3Working1.csb",
     .toy = "working1/slideFront",
     .dog = "Dog1",
     .dogFile = "Level3Dog1.csb",
     .girl = "Girl1",
     .girlFile = "Level3Girl1.csb",
     .resetsOnPlayAgain = false,
     .handOnOpen = {320, 410},
     .handOnPlayAgain = {320, 410},
     .ride = {{{.kind = S::StationOnce, .name = "slide"},
               {.kind = S::SoundLoop, .name = kSlideSound},
               {.kind = S::DogLoop, .name = "milk"},
               {.kind = S::GirlLoop, .name = "ani1"},
               {.kind = S::Wait, .seconds = 5.0}}}},
    {.k = 2,
     .button = "btn2",
     .station = "working2",
     .stationFile = "Level3Working2.csb",
     .toy = "working2/swing",
     .dog = "Dog2",
     .dogFile = "Level3Dog2.csb",
     .girl = "Girl2",
     .girlFile = "Level3Girl2.csb",
     .handOnOpen = {385, 275},
     .handOnPlayAgain = {385, 275},
     .ride = {{{.kind = S::StationOnce, .name = "swing"},
               {.kind = S::SoundLoop, .name = kSwingSound},
               {.kind = S::DogLoop, .name = "milk"},
               {.kind = S::GirlLoop, .name = "ani1"},
               {.kind = S::Wait, .seconds = 3.5}}}},
    // The third station's button keeps blinking under it until its ride ends.
    {.k = 3,
     .button = "btn3",
     .station = "working3",
     .stationFile = "Level3Working3.csb",
     .toy = "working3/dummy",
     .dog = "Dog3",
     .dogFile = "Level3Dog3.csb",
     .pausesMainTimeline = false,
     .handOnOpen = {635, 330},
     .handOnPlayAgain = {635, 330},
     .ride = {{{.kind = S::SoundLoop, .name = kToySound},
               {.kind = S::DogOnce, .name = "ani2"},
               {.kind = S::SoundLoop, .name = kDiscSound},
               {.kind = S::Wait, .seconds = 5.5}}}},
    {.k = 4,
     .button = "btn4",
     .station = "working4",
     .stationFile = "Level3Working4.csb",
     .toy = "working4/dummy1",
     .dog = "Dog4",
     .dogFile = "Level3Dog4.csb",
     .handOnOpen = {635, 330},
     .handOnPlayAgain = {625, 440},
     .ride = {{{.kind = S::SoundLoop, .name = kToySound},
               {.kind = S::DogOnce, .name = "ani2"},
               {.kind = S::SoundLoop, .name = kDiscSound},
               {.kind = S::Wait, .seconds = 5.5}}}},
    {.k = 5,
     .button = "btn5",
     .station = "working5",
     .stationFile = "Level3Working5.csb",
     .toy = "working5/plane",
     .dog = "Dog5",
     .dogFile = "Level3Dog5.csb",
     .girl = "Girl3",
     .girlFile = "Level3Girl3.csb",
     .closesToRadio = true,
     .handOnOpen = {810, 500},
     .handOnPlayAgain = {810, 500},
     .ride = {{{.kind = S::StationOnce, .name = "plane"},
               {.kind = S::DogLoop, .name = "milk"},
               {.kind = S::GirlLoop, .name = "ani1"},
               {.kind = S::Wait, .seconds = 4.3},
               {.kind = S::DogOnce, .name = "ani1"},
               {.kind = S::Wait, .seconds = 3.5},
               {.kind = S::DogOnce, .name = "milk"},
               {.kind = S::Wait, .seconds = 2.5}}}},
}};

} // namespace play

} // namespace snugglevale
