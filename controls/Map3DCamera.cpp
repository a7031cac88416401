/*
 * Navigation keys change a stored position, tilt and turn, from which the eye and target points
 * are computed on request. The turn affects neither point; it only decides whether the arrows
 * count as turned.
 */
#include "Map3DCamera.h"

#include <algorithm>
#include <cmath>

bool Map3DCamera::applyKey(char key)
{
    const float dx = float(0.5 * std::sin(kHeading));
    const float dz = float(0.5 * std::cos(kHeading));
    switch (key) {
    case 'w':
        m_x += dx;
        m_z -= dz;
        return true;
    case 's':
        m_x -= dx;
        m_z += dz;
        return true;
    case 'a':
        m_angle = std::min(m_angle + 3.0, kMaxAngle);
        break;
    case 'd':
        m_angle = std::max(m_angle - 3.0, kMinAngle);
        break;
    case 'z':
        m_y += 1;
        return true;
    case 'x':
        m_y -= 1;
        return true;
    case 'c':
        m_h += 0.01f;
        return true;
    case 'v':
        m_h -= 0.01f;
        return true;
    case 'r':
        reset();
        break;
    default:
        return false;
    }
    // Only the keys that can change the angle get here. From 0, thirteen presses of "d" give -39
    // and leave the flag clear; the fourteenth gives -42 and sets it.
    m_arrowsTurned = m_angle < kArrowTurnAngle;
    return true;
}

void Map3DCamera::reset()
{
    m_x = kStartX;
    m_y = kStartY;
    m_z = kStartZ;
    m_h = kStartTilt;
    m_angle = 0;
}

void Map3DCamera::eye(double out[3]) const
{
    out[0] = m_x;
    out[1] = double(m_y) + double(m_h);
    out[2] = m_z;
}

void Map3DCamera::target(double out[3]) const
{
    out[0] = double(m_x) + 0.1 * std::sin(kHeading);
    // The eye is raised by the tilt and the target lowered by it, so the view drops twice the tilt
    // over 0.1 of distance: 0.056 at the start.
    out[1] = double(m_y) - double(m_h);
    out[2] = double(m_z) - 0.1 * std::cos(kHeading);
}
