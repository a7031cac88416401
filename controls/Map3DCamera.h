// The camera of the 3D map view and its navigation keys: a position, a tilt
// and a turn about the vertical axis, moved by single letters.
#pragma once

class Map3DCamera {
public:
    // Start values (also those of the reset key).
    static constexpr float kStartX = 0.85f;
    static constexpr float kStartY = 2.0f;
    static constexpr float kStartZ = -2.0f;
    static constexpr float kStartTilt = 0.028f;
    static constexpr double kMaxAngle = 30.0;
    static constexpr double kMinAngle = -99.0;
    // Beyond this turn the arrows are turned with the map.
    static constexpr double kArrowTurnAngle = -40.0;
    // The fixed heading of the view, in radians.
    static constexpr double kHeading = -0.35;

    // One navigation key: "w" "s" forward and back, "a" "d" turn, "z" "x" up
    // and down, "c" "v" tilt, "r" reset (lower case only). False for any other key.
    bool applyKey(char key);
    void reset();

    float x() const { return m_x; }
    float y() const { return m_y; }
    float z() const { return m_z; }
    float tilt() const { return m_h; }
    double angle() const { return m_angle; }
    // Set once the map is turned far enough that the arrows act turned.
    bool arrowsTurned() const { return m_arrowsTurned; }

    // The look-at camera: eye, target (the up vector is +y).
    void eye(double out[3]) const;
    void target(double out[3]) const;

private:
    float m_x = kStartX;
    float m_y = kStartY;
    float m_z = kStartZ;
    float m_h = kStartTilt;
    double m_angle = 0;
    bool m_arrowsTurned = false;
};
