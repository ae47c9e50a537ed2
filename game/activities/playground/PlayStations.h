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

    int k;
    const char* button;      // "btn"+k, also the main timeline's looping blink of it
    const char* station;     // "working"+k
    const char* stationFile; // its timeline
    const char* toy;         // the node the child touches for the ride
    const char* dog;         // in the station
    const char* dogFile;
    const char* girl; // in the station, or null
    const char* girlFile;
    bool pausesMainTimeline; // opening it stands the main timeline at the grid's rest frame
    bool resetsOnPlayAgain;  // play again stands its timeline at frame 0 and flashes
    bool closesToRadio;      // closing it brings the radio in instead of the next button
    engine::Vec2 handOnOpen;
    engine::Vec2 handOnPlayAgain;
    std::array<RideStep, kMostRideSteps> ride;
};

namespace play {

inline constexpr const char* kSlideSound = "sounds/tool/slide.mp3";
inline constexpr const char* kSwingSound = "sounds/tool/seesaw.mp3";
inline constexpr const char* kToySound = "sounds/tool/toy1.mp3";
inline constexpr const char* kDiscSound = "sounds/tool/frispey.mp3";

using S = RideStep;

// The five stations in the order the grid opens them.
inline constexpr std::array<PlayStation, 5> kStations{{
    {1,
     "btn1",
     "working1",
     "Level3Working1.csb",
     "slideFront",
     "Dog1",
     "Level3Dog1.csb",
     "Girl1",
     "Level3Girl1.csb",
     true,
     false,
     false,
     {320, 410},
     {320, 410},
     {{{S::StationOnce, "slide"},
       {S::SoundLoop, kSlideSound},
       {S::DogLoop, "milk"},
       {S::GirlLoop, "ani1"},
       {S::Wait, nullptr, 5.0}}}},
    {2,
     "btn2",
     "working2",
     "Level3Working2.csb",
     "swing",
     "Dog2",
     "Level3Dog2.csb",
     "Girl2",
     "Level3Girl2.csb",
     true,
     true,
     false,
     {385, 275},
     {385, 275},
     {{{S::StationOnce, "swing"},
       {S::SoundLoop, kSwingSound},
       {S::DogLoop, "milk"},
       {S::GirlLoop, "ani1"},
       {S::Wait, nullptr, 3.5}}}},
    {3,
     "btn3",
     "working3",
     "Level3Working3.csb",
     "dummy",
     "Dog3",
     "Level3Dog3.csb",
     nullptr,
     nullptr,
     false,
     true,
     false,
     {635, 330},
     {635, 330},
     {{{S::SoundLoop, kToySound},
       {S::DogOnce, "ani2"},
       {S::SoundLoop, kDiscSound},
       {S::Wait, nullptr, 5.5}}}},
    {4,
     "btn4",
     "working4",
     "Level3Working4.csb",
     "dummy1",
     "Dog4",
     "Level3Dog4.csb",
     nullptr,
     nullptr,
     true,
     true,
     false,
     {635, 330},
     {625, 440},
     {{{S::SoundLoop, kToySound},
       {S::DogOnce, "ani2"},
       {S::SoundLoop, kDiscSound},
       {S::Wait, nullptr, 5.5}}}},
    {5,
     "btn5",
     "working5",
     "Level3Working5.csb",
     "plane",
     "Dog5",
     "Level3Dog5.csb",
     "Girl3",
     "Level3Girl3.csb",
     true,
     true,
     true,
     {810, 500},
     {810, 500},
     {{{S::StationOnce, "plane"},
       {S::DogLoop, "milk"},
       {S::GirlLoop, "ani1"},
       {S::Wait, nullptr, 4.3},
       {S::DogOnce, "ani1"},
       {S::Wait, nullptr, 3.5},
       {S::DogOnce, "milk"},
       {S::Wait, nullptr, 2.5}}}},
}};

} // namespace play

} // namespace snugglevale
