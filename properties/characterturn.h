// Q2DGameFeature::CharacterTurn: how far a character has turned, in degrees. Implemented by
// the character video property; effects tied to a character (the particle property) read it
// through Script::Partners::FindPropertyAs by the property's class name.
#pragma once

namespace Q2DGameFeature {

class CharacterTurn {
public:
    virtual ~CharacterTurn() = default;
    /// The character's current turn in degrees; 0 before any turn.
    virtual float GetCurrentAngle() const = 0;
};

}  // namespace Q2DGameFeature
