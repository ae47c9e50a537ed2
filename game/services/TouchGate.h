#pragma once

namespace snugglevale {

// The scene-touch gate: while it is closed no scene takes a touch. It is kept in
// the stored settings ("touchState"), so it outlives the scene that closed it and
// every holder sees the same gate.
class TouchGate {
public:
    void open() const;
    void close() const;
    bool isOpen() const;
};

} // namespace snugglevale
