// The characters of the demo: the four player classes (浪子, 女侠, 剑客,
// 书生), a bandit, a villager, a wolf and a training dummy, painted as
// jointed bodies posed frame by frame and turned to the map's eight
// directions; their shadows, synthesised sounds, resource files in
// "\ini\npcres", templates in "\ini\npc", the player figures
// "\Net\Player\Player0..3.ini", and the freeze and poison effects with the
// frozen defaults "冰冻0..2.mpc".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Gb2312.h"
#include "gamedata/FigurePainter.h"
#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "gamedata/ObjWriter.h"
#include "mkgame/Figures.h"
#include "mkgame/Generators.h"
#include "mkgame/Synth.h"

namespace mkgame {
namespace {

using gamedata::FigureCanvas;
using gamedata::FigureFrame;
using gamedata::FigurePalette;
using gamedata::Limb;
using gamedata::Rgb;
using gamedata::V3;

constexpr double kPi = 3.14159265358979323846;

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
// A vector of almost no length becomes straight up, so callers can never divide by zero.
V3 Norm(V3 a) {
  const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return l > 1e-9 ? a * (1 / l) : V3{0, 0, 1};
}
double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// Eases in and out: 0, 0.5 and 1 stay where they are, with no slope at either end.
double Smooth(double t) { return t * t * (3 - 2 * t); }

// Rotations of body space: pitch tips +z toward +y (forward), yaw turns the
// right side (+x) forward.
V3 Pitch(V3 p, double a) {
  // Straight up becomes (0, sin a, cos a): a positive angle bends forward, a negative one
  // backward. HumanLimbs relies on the sign for leaning, nodding and falling.
  const double c = std::cos(a), s = std::sin(a);
  return {p.x, p.y * c + p.z * s, -p.y * s + p.z * c};
}
V3 Yaw(V3 p, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}
V3 Roll(V3 p, double a) {  // tips +z toward +x
  const double c = std::cos(a), s = std::sin(a);
  return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// --- human figures ---------------------------------------------------------------

enum HumanMaterial { kSkin, kHair, kCloth, kTrim, kLegs, kShoes, kMetal, kWood, kExtra, kHumanMaterials };

enum class Hair { Short, Bun, Topknot, Cap, StrawHat, Bandana };
enum class Weapon { None, Sabre, Sword, LongSword, Fan };

// Measures of a body in units of body space, where +x is the figure's right, +y its front and +z
// up. Names ending in R are radii, the rest are lengths between joints. Humans() sets just the
// values in which a character differs, so a changed default alters every figure that does not
// override it.
struct Build {
  double thigh = 17, shin = 16, foot = 5, hipW = 9;
  double torso = 20, shoulderW = 15, neck = 3, headR = 5.5;
  double upperArm = 12, foreArm = 11;
  double thighR = 3.6, shinR = 2.8, waistR = 5, chestR = 6.5, armR = 2.4, handR = 2;
  double robe = 0, robeHem = 0;  // a robe's skirt below the waist and its hem's radius
  Hair hair = Hair::Short;
  Weapon weapon = Weapon::None;
  bool female = false;
  // Indexed by HumanMaterial. The colour lists in Humans() hold nine entries in exactly that
  // order, and a new material needs a colour in each of them.
  Rgb colours[kHumanMaterials] = {};
};

// Joint angles in radians. A positive swing or pitch moves the limb forward, a knee bends the shin
// back and an elbow bends the forearm further forward. The weapon's pitch is measured from
// straight up: 0 points up, about 1.57 level, 3.14 down, and a negative value back over the
// shoulder; its yaw turns it toward the right.
struct Pose {
  double lean = 0, twist = 0, headPitch = 0, headYaw = 0;
  struct Leg {
    double swing = 0, knee = 0.05, spread = 0.05;
  } legL, legR;
  struct Arm {
    double pitch = 0.12, roll = 0.18, elbow = 0.35;
  } armL, armR;
  double weaponPitch = 2.3, weaponYaw = 0.3;
  bool weaponAlongArm = false;
  bool fanOpen = false;
  // On the ground the pelvis height follows from the lowest foot. Poses that leave the ground
  // clear this and get a fixed height.
  bool grounded = true;
  double sit = 0;   // 0 standing height .. 1 pelvis on the ground (a fall)
  double fall = 0;  // the upper body tipped backward, radians
  double bob = 0;
};

constexpr double kFootR = 1.9;

// Turns a build and a pose into the tapered limbs that PaintFigure draws. The legs are worked out
// first, hanging from a pelvis at the origin, because their reach decides how high the pelvis
// stands. The upper body is then built upright on top of it and sent through `body`, which leans,
// twists and tips it. Hair, robe, arms and weapon follow in that same frame.
std::vector<Limb> HumanLimbs(const Build& b, const Pose& p) {
  std::vector<Limb> limbs;
  const auto add = [&](V3 a, V3 c, double ra, double rc, int m, bool shadow = true) {
    limbs.push_back(Limb{a, c, ra, rc, m, shadow});
  };
  // Legs, relative to the pelvis centre.
  struct LegPoints {
    V3 hip, knee, ankle, heel, toe;
  } legs[2];
  double lowest = 1e9;
  for (int i = 0; i < 2; ++i) {
    const double side = i == 0 ? -1 : 1;
    const Pose::Leg& L = i == 0 ? p.legL : p.legR;
    LegPoints& g = legs[i];
    g.hip = {side * b.hipW / 2, 0, 0};
    // With no swing the thigh points straight down apart from the small sideways spread. Norm
    // keeps its length at b.thigh whatever the spread.
    const V3 thighDir = Norm({side * L.spread, std::sin(L.swing), -std::cos(L.swing)});
    g.knee = g.hip + thighDir * b.thigh;
    // The knee can only fold the shin back from the thigh's line. A swing of 1.1 with a knee of
    // 1.7 leaves the shin at -0.6, tucked behind, as in the middle of the leap.
    const double shinAngle = L.swing - L.knee;
    const V3 shinDir = Norm({side * L.spread * 0.5, std::sin(shinAngle), -std::cos(shinAngle)});
    g.ankle = g.knee + shinDir * b.shin;
    // The foot points forward, dropping with the shin when it swings back.
    // The foot stands centred under the ankle: a little heel behind it and
    // the toes before it.
    const double footPitch = std::min(0.0, shinAngle) * 0.6;
    // A shin at -0.6 gives a foot pitch of -0.36, so the toes point down. A shin that leans
    // forward leaves the foot level. The sideways part turns the toes slightly outward.
    const V3 along{side * 0.4, std::cos(footPitch), std::sin(footPitch)};
    g.heel = g.ankle + along * (-0.3 * b.foot) + V3{0, 0, -0.8};
    g.toe = g.ankle + along * (0.7 * b.foot) + V3{0, 0, -0.8};
    // Both ends of both feet count, since either heel or toes can be the lowest point.
    lowest = std::min({lowest, g.heel.z, g.toe.z});
  }
  const double standing = b.thigh + b.shin + 2.2;
  double pelvisZ = p.grounded ? kFootR - lowest : standing;
  // Standing on the ground, the lower foot just touches z = 0: straight default legs reach 33.8
  // down, so the pelvis is at 35.7. In the air it stays at thigh + shin + 2.2, here 35.2. `sit`
  // then draws it toward one thigh radius plus 1, and `bob` moves the whole figure, feet included.
  pelvisZ = Lerp(pelvisZ, b.thighR + 1, p.sit) + p.bob;
  const V3 pelvis{0, 0, pelvisZ};
  // The legs were built round the origin and move up to the pelvis now that its height is known.
  // They do not pass through `body`, so leaning or falling back leaves them where the pose put
  // them.
  for (LegPoints& g : legs) {
    for (V3* q : {&g.hip, &g.knee, &g.ankle, &g.heel, &g.toe}) *q = *q + pelvis;
  }

  // The upper body in its own upright frame, then leaned, twisted and
  // tipped back about the pelvis.
  const auto body = [&](V3 q) {
    // The order matters: the lean is applied first and then carried round by the twist. The fall
    // comes last, so the body tips straight back however far it is twisted.
    q = Yaw(Pitch(q, p.lean), p.twist);
    q = Pitch(q, -p.fall);
    return q + pelvis;
  };
  const V3 chest{0, 0, b.torso};
  const V3 shoulder[2] = {{-b.shoulderW / 2, 0, b.torso - 2.5}, {b.shoulderW / 2, 0, b.torso - 2.5}};
  const V3 headC{0, 0, b.torso + b.neck + b.headR};
  // Offsets are taken from the centre of the head and turned with it before the body's own turns.
  // Everything fixed to the head has to go through here, or it would stay behind when the figure
  // nods or looks round.
  const auto headPoint = [&](V3 offset) { return body(headC + Yaw(Pitch(offset, p.headPitch), p.headYaw)); };

  // Legs and hips.
  for (const LegPoints& g : legs) {
    add(g.hip, g.knee, b.thighR, b.thighR * 0.85, kLegs);
    add(g.knee, g.ankle, b.shinR, b.shinR * 0.8, kLegs);
    add(g.ankle, g.ankle, b.shinR * 0.8, b.shinR * 0.8, kShoes);
    add(g.heel, g.toe, kFootR, kFootR * 0.9, kShoes);
  }
  // The hips take the robe's cloth when there is one, so no trouser colour shows between torso and
  // skirt.
  add(legs[0].hip, legs[1].hip, b.thighR + 0.6, b.thighR + 0.6, b.robe > 0 ? kCloth : kLegs);
  // Torso, sash, shoulders, neck, head.
  add(body({0, 0, 1}), body(chest), b.waistR, b.chestR, kCloth);
  add(body({-b.waistR, 0, 3}), body({b.waistR, 0, 3}), 2.0, 2.0, kTrim);
  // The crossed collar of a jacket or robe.
  add(body({-2.2, b.chestR - 0.6, b.torso - 1.5}), body({1.6, b.waistR - 0.2, 6}), 1.1, 1.1, kTrim, false);
  // The last argument keeps a limb out of the shadow. It is false for thin details such as collar,
  // eyes and hem, which lie on or along larger limbs that cast the shadow already.
  add(body({2.2, b.chestR - 0.6, b.torso - 1.5}), body({0.4, b.chestR - 1.4, b.torso - 8}), 1.0, 1.0, kTrim, false);
  add(body(shoulder[0]), body(shoulder[1]), b.chestR * 0.55, b.chestR * 0.55, kCloth);
  add(body({0, 0, b.torso}), body({0, 0, b.torso + b.neck + 1}), 2.4, 2.2, kSkin);
  add(headPoint({0, 0, 0}), headPoint({0, 0, 0}), b.headR, b.headR, kSkin);
  add(headPoint({0, b.headR * 0.92, -0.8}), headPoint({0, b.headR * 0.92, -0.8}), 1.3, 1.3, kSkin);  // nose
  for (double side : {-1.0, 1.0}) {
    const V3 eye{side * 1.9, b.headR * 0.86, 0.5};
    add(headPoint(eye), headPoint(eye), 0.75, 0.75, kHair, false);
  }
  // Hair covers the back and top of the head.
  add(headPoint({0, -2.6, 1.7}), headPoint({0, -2.0, 2.1}), b.headR + 0.3, b.headR + 0.1, kHair);
  // Short hair needs nothing beyond the mass laid on above. The other styles add to it, so each
  // case assumes that it is there.
  switch (b.hair) {
    case Hair::Short:
      break;
    case Hair::Bun:
      add(headPoint({0, -4.5, 4.5}), headPoint({0, -4.5, 4.5}), 3.4, 3.4, kHair);
      add(headPoint({0, -5.5, 0}), headPoint({0, -7.5, -12}), 2.2, 1.4, kHair);  // a tail down the back
      break;
    case Hair::Topknot:
      add(headPoint({0, -1, b.headR + 1}), headPoint({0, -1.5, b.headR + 4}), 2.4, 1.8, kHair);
      add(headPoint({-b.headR, 0.5, 1.2}), headPoint({b.headR, 0.5, 1.2}), 0.9, 0.9, kTrim);
      break;
    case Hair::Cap:
      add(headPoint({0, -0.5, b.headR - 0.5}), headPoint({0, -1.5, b.headR + 3}), b.headR - 0.5, b.headR - 1.5,
          kExtra);
      add(headPoint({-3, -3.5, b.headR + 1}), headPoint({-7, -4.5, b.headR}), 1.0, 1.0, kExtra);
      add(headPoint({3, -3.5, b.headR + 1}), headPoint({7, -4.5, b.headR}), 1.0, 1.0, kExtra);
      break;
    case Hair::StrawHat:
      // One limb running from a wide radius to 1 makes the cone: with the default head it narrows
      // from 12 at the brim.
      add(headPoint({0, 0, b.headR - 1}), headPoint({0, 0, b.headR + 5}), b.headR + 6.5, 1.0, kExtra);
      break;
    case Hair::Bandana:
      add(headPoint({-b.headR, 0, 1.8}), headPoint({b.headR, 0, 1.8}), 1.3, 1.3, kExtra);
      add(headPoint({0, -b.headR, 1.8}), headPoint({0.8, -b.headR - 5, -2}), 1.2, 0.6, kExtra);
      break;
  }
  // A robe's skirt swings a little with the knees.
  if (b.robe > 0) {
    // The two knees are added up, so opposite swings of equal size, as in a walk, cancel out. When
    // both knees come forward, as in the crouch, the leap or the fall, the hem goes with them.
    const double hemY = (legs[0].knee.y + legs[1].knee.y) * 0.35;
    // The skirt's top follows the leaning body, while its hem hangs from the pelvis and stays
    // below it.
    add(body({0, 0, 2}), pelvis + V3{0, hemY, -b.robe}, b.waistR + 0.6, b.robeHem, kCloth);
    add(pelvis + V3{-b.robeHem * 0.9, hemY, -b.robe}, pelvis + V3{b.robeHem * 0.9, hemY, -b.robe}, 1.3, 1.3, kTrim,
        false);
  }

  // Arms.
  V3 hand[2], fore[2];
  for (int i = 0; i < 2; ++i) {
    const double side = i == 0 ? -1 : 1;
    const Pose::Arm& A = i == 0 ? p.armL : p.armR;
    // Roll lifts the arm away from the side and pitch swings it forward. With both at 0 it hangs
    // down, at a pitch of 1.57 it points ahead, and at 2.9 it is almost overhead.
    const V3 up = Norm({side * std::sin(A.roll), std::sin(A.pitch) * std::cos(A.roll), -std::cos(A.pitch) * std::cos(A.roll)});
    const V3 elbow = shoulder[i] + up * b.upperArm;
    const double foreAngle = A.pitch + A.elbow;
    const V3 down = Norm({side * std::sin(A.roll) * 0.6, std::sin(foreAngle) * std::cos(A.roll),
                          -std::cos(foreAngle) * std::cos(A.roll)});
    hand[i] = elbow + down * b.foreArm;
    // The forearm's direction is kept for a weapon that follows the arm. Like the hand, it is
    // still in the upright frame of the upper body, before `body` is applied.
    fore[i] = down;
    add(body(shoulder[i]), body(elbow), b.armR + 0.4, b.armR, kCloth);
    add(body(elbow), body(hand[i]), b.armR, b.armR * 0.8, b.female ? kSkin : kCloth);
    add(body(hand[i]), body(hand[i]), b.handR, b.handR, kSkin);
  }

  // The weapon in the right hand.
  const V3 wd = p.weaponAlongArm ? fore[1]
                                 : V3{std::sin(p.weaponPitch) * std::sin(p.weaponYaw),
                                      std::sin(p.weaponPitch) * std::cos(p.weaponYaw), std::cos(p.weaponPitch)};
  // The weapon's points are built from the hand in the upper body's frame and passed through
  // `body`, so the weapon leans and twists with the figure. Its pitch and yaw are therefore
  // relative to the body, not to the ground.
  const V3 grip = hand[1];
  switch (b.weapon) {
    case Weapon::None:
      break;
    case Weapon::Sabre:
    case Weapon::Sword:
    case Weapon::LongSword: {
      // Measured from the grip. The handle reaches 4 behind the hand, and the blade begins 2.5
      // before it and tapers to a little over half its width.
      const double length = b.weapon == Weapon::Sabre ? 24 : b.weapon == Weapon::Sword ? 26 : 32;
      const double width = b.weapon == Weapon::Sabre ? 1.9 : 1.3;
      add(body(grip - wd * 4), body(grip + wd * 1), 1.1, 1.1, kWood, false);
      add(body(grip + wd * 1.5), body(grip + wd * 1.5), 2.2, 2.2, kTrim, false);
      add(body(grip + wd * 2.5), body(grip + wd * length), width, width * 0.55, kMetal);
      break;
    }
    case Weapon::Fan:
      if (p.fanOpen) {
        // Ribs spread in the plane across the blade direction.
        const V3 across = Norm(V3{wd.y, -wd.x, 0} + V3{0.001, 0, 0});
        // Seven ribs in steps of 0.32 across the blade's direction. The outermost lie at 0.96,
        // about 44 degrees to either side. Only the middle rib casts a shadow. The small constant
        // added to `across` gives it a direction even when the fan points straight up or down.
        for (int k = -3; k <= 3; ++k) {
          const V3 rib = Norm(wd + across * (0.32 * k));
          add(body(grip), body(grip + rib * 12), 1.0, 2.2, kMetal, k == 0);
        }
        add(body(grip), body(grip), 1.6, 1.6, kWood);
      } else {
        add(body(grip - wd * 2), body(grip + wd * 11), 1.4, 1.2, kWood);
      }
      break;
  }
  return limbs;
}

// Poses by action: phase t in 0..1 over the action's frames.
using HumanPose = std::function<Pose(const Build&, int frame, int frames)>;

// A slow breath: the body sinks by 0.7 halfway through and is back at the start when the loop
// closes. Nearly all other poses begin from frame 0 of this one and change the joints they need,
// so an edit here shows up in them too.
Pose StandPose(const Build&, int f, int n) {
  Pose p;
  const double t = static_cast<double>(f) / n;
  p.bob = -0.7 * (1 - std::cos(2 * kPi * t)) / 2;
  p.armL.elbow = p.armR.elbow = 0.35 + 0.05 * std::sin(2 * kPi * t);
  p.armR.pitch = 0.35;
  p.armR.elbow = 0.7;
  p.legL.spread = p.legR.spread = 0.05;
  p.legL.swing = 0.08;
  p.legR.swing = -0.05;
  return p;
}

Pose Stand1Pose(const Build& b, int f, int n) {
  // Frame 0 of the stand has neither bob nor sway, which makes it a steady base to work from.
  Pose p = StandPose(b, 0, 4);
  const double t = static_cast<double>(f) / (n - 1);
  // Divided by n - 1, so the last frame returns to the stand. Over six frames `up` is 0, 0.65, 1,
  // 1, 0.65, 0. The action needs at least two frames.
  const double up = Smooth(std::min(1.0, std::min(t, 1 - t) * 3));  // raise, hold, lower
  if (b.weapon == Weapon::Fan) {
    // Fanning the face.
    p.armR.pitch = Lerp(0.35, 1.3, up);
    p.armR.elbow = Lerp(0.7, 1.7, up);
    p.armR.roll = 0.25;
    p.fanOpen = up > 0.3;
    p.weaponAlongArm = false;
    p.weaponPitch = 0.7;
    // Two full sweeps of the fan over the action. The fan is open once `up` passes 0.3, which
    // leaves it closed in the first and last frames.
    p.weaponYaw = 0.4 * std::sin(2 * kPi * 2 * t);
    p.headYaw = -0.25 * up;
  } else if (b.weapon == Weapon::None) {
    // A stretch with both arms up.
    p.armL.pitch = p.armR.pitch = Lerp(0.12, 2.9, up);
    p.armL.roll = p.armR.roll = Lerp(0.18, 0.35, up);
    p.armL.elbow = p.armR.elbow = Lerp(0.35, 0.2, up);
    p.headPitch = -0.3 * up;
    p.lean = -0.08 * up;
  } else {
    // The weapon rests on the shoulder while the figure looks around.
    p.armR.pitch = Lerp(0.35, 2.0, up);
    p.armR.elbow = Lerp(0.7, 1.9, up);
    p.armR.roll = Lerp(0.18, 0.5, up);
    p.weaponPitch = Lerp(2.3, -0.7, up);
    p.weaponYaw = Lerp(0.3, 0.2, up);
    p.headYaw = 0.55 * std::sin(2 * kPi * t);
  }
  return p;
}

Pose WalkPose(const Build& b, int f, int n) {
  Pose p = StandPose(b, 0, 4);
  // One cycle is two steps. Dividing by n and not n - 1 keeps the last frame one step short of the
  // first, so the loop does not pause on a doubled picture.
  const double phi = 2 * kPi * f / n;
  const double s = std::sin(phi), c = std::cos(phi);
  p.legR.swing = 0.45 * s;
  p.legL.swing = -0.45 * s;
  // The cosine is positive while that leg swings forward, so the knee bends then and is nearly
  // straight while the foot pushes back. At frame 0 of 8 the right knee is at 0.75 and the left at
  // 0.1; at frame 2 the right leg is fully forward and straight again.
  p.legR.knee = 0.1 + 0.65 * std::max(0.0, c);
  p.legL.knee = 0.1 + 0.65 * std::max(0.0, -c);
  // The left arm goes with the right leg and the other way round. The right arm holds the weapon
  // and swings about half as far.
  p.armL.pitch = 0.1 + 0.38 * s;
  p.armR.pitch = 0.45 - 0.2 * s;
  p.twist = 0.1 * s;
  p.lean = 0.05;
  return p;
}

Pose RunPose(const Build& b, int f, int n) {
  Pose p = StandPose(b, 0, 4);
  const double phi = 2 * kPi * f / n;
  const double s = std::sin(phi), c = std::cos(phi);
  // The cycle of WalkPose with a longer stride, deeper knees and both arms swinging fully. The
  // pose stays grounded, so the lower foot touches the ground in every frame.
  p.legR.swing = 0.8 * s;
  p.legL.swing = -0.8 * s;
  p.legR.knee = 0.3 + 1.25 * std::max(0.0, c);
  p.legL.knee = 0.3 + 1.25 * std::max(0.0, -c);
  p.armL.pitch = 0.4 + 0.75 * s;
  p.armR.pitch = 0.4 - 0.75 * s;
  p.armL.elbow = p.armR.elbow = 1.45;
  p.weaponPitch = 2.0;
  p.weaponYaw = 0.9;
  p.lean = 0.3;
  p.twist = 0.15 * s;
  return p;
}

// Crouch, leap with the legs tucked, land: the height of the leap is the
// map's, so the hips stay where they are in the air.
Pose JumpPose(const Build& b, int f, int) {
  Pose p = StandPose(b, 0, 4);
  // One value per frame, indexed by the frame itself. JumpPose must be given at most eight frames,
  // which is the count in HumanActions.
  const double knee[8] = {0.8, 1.2, 0.2, 1.7, 1.8, 0.5, 1.1, 0.35};
  const double swing[8] = {0.4, 0.6, 0.05, 1.1, 1.2, 0.35, 0.55, 0.15};
  const double arms[8] = {-0.5, -0.7, 2.6, 1.2, 1.0, 0.6, 0.3, 0.15};
  p.legL.knee = p.legR.knee = knee[f];
  p.legL.swing = swing[f];
  p.legR.swing = swing[f] * 0.8;
  p.armL.pitch = p.armR.pitch = arms[f];
  p.armL.roll = p.armR.roll = 0.4;
  p.lean = f == 1 || f == 6 ? 0.3 : 0.1;
  // Frames 2 to 5 are in the air, with the pelvis at a fixed height. Measuring it from the feet
  // there would pull the body down as the legs tuck up.
  p.grounded = f < 2 || f > 5;
  p.weaponPitch = 1.8;
  p.weaponYaw = 1.0;
  return p;
}

// A wide slash from the right across the body.
Pose AttackPose(const Build& b, int f, int n) {
  Pose p = StandPose(b, 0, 4);
  const double twist[6] = {-0.5, -0.75, 0.0, 0.6, 0.55, 0.2};
  const double roll[6] = {1.0, 1.25, 0.35, -0.35, -0.3, 0.2};
  const double yaw[6] = {1.5, 1.9, 0.25, -1.0, -1.15, 0.1};
  // Spreads the n frames over the six key poses; with six frames each shows its own. For f below n
  // the result stays below 6, inside the tables.
  const int k = f * 6 / n;
  p.twist = twist[k];
  p.armR.pitch = k == 5 ? 0.9 : 1.45;
  // Roll goes from 1.25, the arm out to the right, to -0.35, the arm across the chest. Twist and
  // weapon yaw change sign with it, so body, arm and blade sweep the same way.
  p.armR.roll = roll[k];
  p.armR.elbow = k < 2 ? 0.6 : 0.1;
  p.weaponPitch = 1.55;
  p.weaponYaw = yaw[k];
  p.armL.pitch = 0.6;
  p.armL.roll = 0.6;
  p.lean = k >= 2 && k <= 4 ? 0.18 : 0.05;
  p.legL.swing = 0.35;
  p.legL.knee = 0.35;
  p.legR.swing = -0.3;
  p.legR.knee = 0.2;
  if (b.weapon == Weapon::Fan) p.fanOpen = k >= 2 && k <= 4;
  return p;
}

// A lunging thrust.
Pose Attack1Pose(const Build& b, int f, int n) {
  Pose p = StandPose(b, 0, 4);
  const int k = f * 6 / n;
  // How far the thrust has gone, from drawn back to fully out. The joints below are blended by
  // this value, so the arm straightens, the left leg steps out and the body leans in together.
  // Keys 3 and 4 hold the full reach.
  const double reach[6] = {0.0, 0.1, 0.8, 1.0, 1.0, 0.4};
  const double r = reach[k];
  p.armR.pitch = Lerp(0.9, 1.55, r);
  p.armR.elbow = Lerp(1.6, 0.0, r);
  p.armR.roll = Lerp(0.3, 0.05, r);
  p.weaponPitch = 1.6;
  p.weaponYaw = Lerp(0.1, 0.0, r);
  p.armL.pitch = Lerp(0.5, -0.4, r);
  p.armL.roll = 0.5;
  p.legL.swing = Lerp(0.2, 0.75, r);
  p.legL.knee = Lerp(0.3, 0.7, r);
  p.legR.swing = Lerp(-0.1, -0.55, r);
  p.legR.knee = 0.15;
  p.lean = Lerp(-0.05, 0.3, r);
  p.twist = Lerp(-0.25, 0.25, r);
  if (b.weapon == Weapon::Fan) p.fanOpen = r > 0.5;
  return p;
}

// An overhead chop.
Pose Attack2Pose(const Build& b, int f, int n) {
  Pose p = StandPose(b, 0, 4);
  const int k = f * 8 / n;
  const double armPitch[8] = {1.4, 2.3, 2.9, 1.9, 1.0, 0.9, 0.7, 0.45};
  // The weapon is behind the head at -0.6 in key 2 and swings past level to 2.4, pointing at the
  // ground ahead. Both arms share one pitch, so the left hand rises and falls with the right.
  const double weapon[8] = {1.0, 0.2, -0.6, 1.3, 2.2, 2.4, 2.4, 2.3};
  const double lean[8] = {0.0, -0.12, -0.18, 0.2, 0.38, 0.35, 0.2, 0.08};
  p.armR.pitch = p.armL.pitch = armPitch[k];
  p.armR.elbow = p.armL.elbow = k < 3 ? 0.7 : 0.15;
  p.armR.roll = 0.15;
  p.armL.roll = 0.05;
  p.weaponPitch = weapon[k];
  p.weaponYaw = 0.05;
  p.lean = lean[k];
  p.legL.swing = 0.4;
  p.legL.knee = k >= 4 ? 0.6 : 0.3;
  p.legR.swing = -0.35;
  p.legR.knee = k >= 4 ? 0.45 : 0.2;
  if (b.weapon == Weapon::Fan) p.fanOpen = k >= 3;
  return p;
}

// Arms gather the force overhead and push it out at the release frame.
Pose MagicPose(const Build& b, int f, int) {
  Pose p = StandPose(b, 0, 4);
  // Read by frame number, so this pose is tied to its eight frames. Between frames 3 and 4 the
  // arms drop from 2.9 overhead to 1.55 straight ahead while the elbows stretch to 0, which is the
  // push.
  const double pitch[8] = {1.2, 2.2, 2.9, 2.9, 1.55, 1.5, 0.9, 0.4};
  const double roll[8] = {0.8, 0.6, 0.2, 0.12, 0.12, 0.15, 0.3, 0.2};
  const double elbow[8] = {0.4, 0.3, 0.3, 0.5, 0.0, 0.05, 0.5, 0.4};
  p.armL.pitch = p.armR.pitch = pitch[f];
  p.armL.roll = p.armR.roll = roll[f];
  p.armL.elbow = p.armR.elbow = elbow[f];
  // The weapon continues the line of the forearm, so it goes up and forward with the arms without
  // a table of its own.
  p.weaponAlongArm = true;
  p.lean = f == 4 || f == 5 ? 0.18 : f == 2 || f == 3 ? -0.1 : 0;
  p.headPitch = f == 2 || f == 3 ? -0.25 : 0;
  p.legL.swing = 0.3;
  p.legR.swing = -0.25;
  p.legL.knee = p.legR.knee = f >= 4 && f <= 5 ? 0.45 : 0.15;
  if (b.weapon == Weapon::Fan) p.fanOpen = f >= 3 && f <= 5;
  return p;
}

Pose HurtPose(const Build& b, int f, int) {
  Pose p = StandPose(b, 0, 4);
  // Strongest in the second of three frames. One factor scales the whole recoil, so body, head,
  // arms and knees come back together.
  const double k = f == 0 ? 0.7 : f == 1 ? 1.0 : 0.45;
  p.lean = -0.35 * k;
  p.headPitch = -0.4 * k;
  p.armL.pitch = p.armR.pitch = 0.9 * k;
  p.armL.roll = p.armR.roll = 0.2 + 0.7 * k;
  p.legL.knee = p.legR.knee = 0.3 * k;
  p.legR.swing = -0.25 * k;
  return p;
}

// Knees give, the figure sits down and falls back, and stays down.
Pose DeathPose(const Build& b, int f, int) {
  Pose p = StandPose(b, 0, 4);
  // Six frames, read by number. At frame 2 the figure is off the ground rule: its pelvis is 70
  // percent of the way from 35.2 down to 4.6, at about 13.8 for the default build. From frame 3 on
  // it lies at the bottom while the body goes on tipping to 1.5, almost flat. Frame 5 is also the
  // picture of the body left behind, so the two match as long as both use this pose.
  const double sit[6] = {0.0, 0.15, 0.7, 1.0, 1.0, 1.0};
  const double fall[6] = {0.0, 0.1, 0.45, 0.95, 1.35, 1.5};
  // The thighs swing up to 1.5 while the pelvis sinks, so the legs end stretched out along the
  // ground in front of it.
  const double thigh[6] = {0.0, 0.35, 1.0, 1.3, 1.45, 1.5};
  const double knee[6] = {0.2, 0.9, 1.2, 0.6, 0.2, 0.1};
  p.grounded = f < 2;
  p.sit = sit[f];
  p.fall = fall[f];
  p.lean = f == 0 ? -0.3 : 0;
  p.legL.swing = thigh[f];
  p.legR.swing = thigh[f] * 0.9;
  p.legL.knee = knee[f];
  p.legR.knee = knee[f] * 1.2;
  p.legL.spread = p.legR.spread = 0.08 + 0.1 * f / 5;
  p.armL.pitch = p.armR.pitch = f < 3 ? 0.8 : 2.4;
  p.armL.roll = p.armR.roll = f < 3 ? 0.7 : 1.1;
  p.armL.elbow = p.armR.elbow = 0.3;
  p.headYaw = f == 5 ? 0.45 : 0;
  p.headPitch = f >= 4 ? -0.2 : 0;
  // The weapon falls with the hand that lets go of it.
  p.weaponAlongArm = f >= 2;
  p.weaponPitch = 1.7;
  p.weaponYaw = 1.3;
  return p;
}

// --- the wolf -------------------------------------------------------------------

enum WolfMaterial { kFur, kBelly, kDark, kEye, kWolfMaterials };

std::vector<Limb> WolfLimbs(double gait, bool walking, double headUp, double tailWag, double breathe) {
  std::vector<Limb> limbs;
  const auto add = [&](V3 a, V3 c, double ra, double rc, int m) { limbs.push_back(Limb{a, c, ra, rc, m, true}); };
  // Walking, the body dips twice per cycle, deepest when the legs pass under it. Otherwise the
  // caller's breathing value moves it. The legs start from the same bob, so they stay joined to
  // the trunk.
  const double bob = walking ? -0.8 * std::abs(std::cos(gait)) : breathe;
  const V3 chest{0, 11, 21 + bob}, hips{0, -12, 20 + bob};
  add(hips, chest, 7.0, 8.4, kFur);
  add(hips + V3{0, 2, -3.5}, chest + V3{0, -1, -4.5}, 4.5, 5.5, kBelly);
  add(hips + V3{0, 0, 4.5}, chest + V3{0, -2, 5.5}, 2.5, 3.2, kDark);  // the darker back
  // Neck and head; headUp raises the muzzle (a howl), negative lowers it.
  const V3 neck = chest + V3{0, 4, 4};
  const V3 head = neck + V3{0, 6 - 2 * headUp, 5 + 5 * headUp};
  // Normalised, so the muzzle keeps its length of 8.5 at any angle. It points a little down with
  // headUp at 0 and upward at the 1.2 of the howl.
  const V3 muzzle = head + Norm(V3{0, 1, 0.4 * headUp - 0.25}) * 8.5;
  add(neck, head, 5.2, 5.0, kFur);
  add(head, head, 5.4, 5.4, kFur);
  add(head, muzzle, 3.0, 1.9, kFur);
  add(muzzle, muzzle, 1.4, 1.4, kDark);
  for (double side : {-1.0, 1.0}) {
    add(head + V3{side * 2.6, -1, 3.8}, head + V3{side * 3.0, -2.0, 8.5}, 1.7, 0.5, kDark);
    add(head + V3{side * 2.8, 3.2, 1.6}, head + V3{side * 2.8, 3.2, 1.6}, 0.9, 0.9, kEye);
  }
  // Tail.
  const V3 tail0 = hips + V3{0, -3, 3};
  // Both tail pieces shift sideways with the same sign, the second by more, so the tail bends in a
  // curve.
  const V3 tail1 = tail0 + V3{2.5 * tailWag, -8, -3};
  const V3 tail2 = tail1 + V3{4 * tailWag, -6, -6};
  add(tail0, tail1, 2.8, 3.0, kFur);
  add(tail1, tail2, 3.0, 1.6, kDark);
  // Legs: diagonal pairs move together.
  struct LegDef {
    double x, y, phase;
    bool front;
  };
  // Phases 0 and half a cycle: front left moves with hind right, front right with hind left.
  const LegDef legs[4] = {{-4, 9, 0, true}, {4, 9, kPi, true}, {-4.5, -10, kPi, false}, {4.5, -10, 0, false}};
  for (const LegDef& L : legs) {
    const double swing = walking ? 0.5 * std::sin(gait + L.phase) : 0.0;
    const double lift = walking ? std::max(0.0, std::cos(gait + L.phase)) : 0.0;
    const V3 top{L.x, L.y, 17 + bob};
    const V3 joint = top + Norm(V3{0, std::sin(swing) + (L.front ? 0 : -0.25), -std::cos(swing)}) * 9;
    const double bend = L.front ? -0.5 * lift : 0.6 * lift + 0.2;
    // The lower leg is stretched by one over its cosine, so its drop is exactly joint.z - 1.6 and
    // the paw meets the ground line at any bend. The floor of 0.35 limits the stretch to just
    // under three times when the leg is nearly level.
    const V3 paw = joint + Norm(V3{0, std::sin(swing + bend), -std::cos(swing + bend)}) * (joint.z - 1.6) *
                               (1 / std::max(0.35, std::cos(swing + bend)));
    add(top, joint, L.front ? 2.8 : 3.6, 2.0, kFur);
    add(joint, paw, 1.8, 1.5, kFur);
    add(paw, paw + V3{0, 2.2, 0}, 1.7, 1.6, kDark);
  }
  return limbs;
}

// --- the training dummy ------------------------------------------------------------

enum DummyMaterial { kPost, kStraw, kSack, kRope, kDummyMaterials };

// tilt leans the dummy sideways on its base; broken topples its upper part.
std::vector<Limb> DummyLimbs(double tilt, double broken) {
  std::vector<Limb> limbs;
  const auto add = [&](V3 a, V3 c, double ra, double rc, int m) { limbs.push_back(Limb{a, c, ra, rc, m, true}); };
  // The base stays.
  add({-12, 0, 1.5}, {12, 0, 1.5}, 2.4, 2.4, kPost);
  add({0, -9, 1.5}, {0, 9, 1.5}, 2.4, 2.4, kPost);
  add({0, 0, 0}, {0, 0, 14}, 2.8, 2.6, kPost);
  // Above the break at 14, the rest tilts about the base and, once broken,
  // falls about the break onto the ground.
  const V3 pivot{0, 0, 14};
  const auto top = [&](V3 q) {
    // The tilt turns about the foot of the post at the origin, the break about the stump at height
    // 14. At `broken` = 1 the upper part turns 1.45 radians, about 83 degrees. The base and the
    // stump skip this function and stay upright.
    q = Roll(q, tilt);
    q = Roll(q - pivot, broken * 1.45) + pivot;
    return q;
  };
  add(top({0, 0, 14}), top({0, 0, 60}), 2.5, 2.2, kPost);
  add(top({0, 0, 22}), top({0, 0, 41}), 9.5, 8.0, kStraw);
  add(top({-9, 0, 31}), top({9, 0, 31}), 1.1, 1.1, kRope);
  add(top({-17, 0, 41}), top({17, 0, 41}), 2.1, 2.1, kPost);
  add(top({-17, 0, 41}), top({-17, 0, 41}), 3.6, 3.6, kStraw);
  add(top({17, 0, 41}), top({17, 0, 41}), 3.6, 3.6, kStraw);
  add(top({0, 0, 52}), top({0, 0, 52}), 6.8, 6.8, kSack);
  add(top({-4, 6, 46}), top({4, 6, 46}), 1.0, 1.0, kRope);
  add(top({0, 6.2, 53}), top({0, 6.2, 53}), 1.6, 1.6, kRope);  // a painted target spot
  return limbs;
}

// Every limb moved by an offset.
std::vector<Limb> Shifted(std::vector<Limb> limbs, V3 by) {
  for (Limb& l : limbs) {
    l.a = l.a + by;
    l.b = l.b + by;
  }
  return limbs;
}

// A lunge: the wolf springs forward with its head low and comes back.
std::vector<Limb> WolfAttackLimbs(double t) {
  // Rises from 0 to 1 halfway through and falls back, so the wolf is 9 units ahead and lowest at
  // the middle of the action and starts where it stood.
  const double u = std::sin(kPi * t);
  return Shifted(WolfLimbs(0.8 * u, true, -0.6 * u, 0.3, 0), {0, 9 * u, -1.5 * u});
}

// The wolf falls onto its side and stays down.
std::vector<Limb> WolfDeadLimbs(int f) {
  const double fall[6] = {0.0, 0.25, 0.6, 1.05, 1.4, 1.5};
  // The frame is clamped to the table, so any number gives a valid picture; beyond 5 it is the
  // lying wolf.
  const double a = fall[f < 0 ? 0 : f > 5 ? 5 : f];
  std::vector<Limb> limbs = WolfLimbs(0, false, -0.4 * a / 1.5, 0, 0);
  // Roll about the line of the feet, then lift so that nothing sinks below
  // the ground.
  for (Limb& l : limbs) {
    // The roll turns about the line y at ground level, which would press the body into the ground.
    // At 1.5 radians the chest, 21 high at the start, comes to 1.5 and is raised by 7.0 to about
    // 8.5, just over its radius of 8.4.
    l.a = Roll(l.a, a) + V3{0, 0, 7 * std::sin(a)};
    l.b = Roll(l.b, a) + V3{0, 0, 7 * std::sin(a)};
  }
  return limbs;
}

// --- sets and files -------------------------------------------------------------------

struct ActionFile {
  const char* section;  // resource file section
  // Completes the picture's name after the figure's: the section Walk1 of "langzi" has the suffix
  // "jump" and so uses langzi-jump.mpc.
  const char* suffix;   // file name part
  int frames;           // per direction
  int interval;         // ms
  const char* sound;    // in "\sound", "" none
};

// The actions of the player classes, in the resource file's order.
struct HumanAction {
  ActionFile file;
  Pose (*pose)(const Build&, int, int);
};

// Rows tie a section to its files, timing, sound and pose. JumpPose and MagicPose read tables of
// eight frames and DeathPose one of six, so those counts cannot be raised here alone. The voice
// follows the sex of the build.
std::vector<HumanAction> HumanActions(bool female) {
  const char* hurt = female ? "npc-hurt-f.wav" : "npc-hurt-m.wav";
  const char* death = female ? "npc-death-f.wav" : "npc-death-m.wav";
  return {
      {{"Stand", "stand", 4, 160, ""}, StandPose},
      {{"Stand1", "stand1", 6, 130, ""}, Stand1Pose},
      {{"Walk", "walk", 8, 65, "npc-step.wav"}, WalkPose},
      {{"Walk1", "jump", 8, 55, ""}, JumpPose},
      {{"Run", "run", 8, 45, "npc-run.wav"}, RunPose},
      {{"Attack", "attack", 6, 60, "npc-swish.wav"}, AttackPose},
      {{"Attack1", "attack1", 6, 60, "npc-thrust.wav"}, Attack1Pose},
      {{"Attack2", "attack2", 8, 55, "npc-chop.wav"}, Attack2Pose},
      {{"Magic", "magic", 8, 70, "npc-magic.wav"}, MagicPose},
      {{"Hurt", "hurt", 3, 80, hurt}, HurtPose},
      {{"Death", "death", 6, 110, death}, DeathPose},
  };
}

constexpr const char* kAllSections[] = {"Stand", "Stand1", "Walk",  "Walk1", "Run",  "Attack",
                                        "Attack1", "Attack2", "Magic", "Hurt",  "Death"};

// One sprite set to paint: its limbs for (frame, frames) and its canvas.
struct SpriteJob {
  std::string name;  // without extension, in "\mpc\character"
  FigureCanvas canvas;
  int directions = 8;
  int frames = 1;
  int interval = 100;
  // Not owned. The palettes live in MakeFigures and must outlast the painting.
  const FigurePalette* palette = nullptr;
  std::function<std::vector<Limb>(int frame, int frames)> limbs;
  std::string sprite, shadow;  // the files
};

// Fills the job's two outputs from its inputs. It writes to nothing but its own job and reads the
// palette as const, which is what lets MakeFigures run several at once.
void Paint(SpriteJob& job) {
  std::vector<FigureFrame> frames;
  // Directions are 45 degrees apart, with the frames of one direction kept together. A job with
  // one direction is painted at angle 0 alone. Both encoders get the same list, so picture and
  // shadow agree frame by frame.
  for (int d = 0; d < job.directions; ++d) {
    for (int f = 0; f < job.frames; ++f) {
      frames.push_back(gamedata::PaintFigure(job.limbs(f, job.frames), d * kPi / 4, *job.palette, job.canvas));
    }
  }
  job.sprite = gamedata::EncodeFigureSprite(frames, *job.palette, job.canvas, job.directions, job.interval);
  job.shadow = gamedata::EncodeFigureShadow(frames, job.canvas);
}

// A figure: its resource file and the sprites it names.
struct FigureDef {
  std::string res;  // "\ini\npcres\<res>.ini"
  std::vector<ActionFile> actions;
};

std::string ResourceFile(const FigureDef& fig) {
  gamedata::IniText ini;
  // Every section carries every key, so the plain text search of the
  // resource reader never runs on into the next section.
  for (const char* section : kAllSections) {
    // A section without an action keeps a null pointer and gets empty values for its three keys.
    // For the wolf that covers Walk1, Run, Attack1, Attack2 and Magic.
    const ActionFile* a = nullptr;
    for (const ActionFile& x : fig.actions) {
      if (std::string(x.section) == section) a = &x;
    }
    const std::string base = a ? fig.res + "-" + a->suffix : "";
    ini.Section(section)
        .Key("Image", a ? base + ".mpc" : "")
        .Key("Shade", a ? base + ".shd" : "")
        .Key("Sound", a ? a->sound : "");
  }
  // The same for all figures. The pictures are the npc-poison and npc-frost sets of MakeFigures
  // and the sounds come from MakeFigureSounds, so a name changed here has to change there.
  ini.Section("Special")
      .Key("SpecialImage1", "npc-poison.mpc")
      .Key("SpecialSound1", "fx-poison.wav")
      .Key("SpecialImage2", "npc-frost.mpc")
      .Key("SpecialSound2", "fx-freeze.wav")
      .Key("SpecialImage3", "")
      .Key("SpecialSound3", "");
  return ini.Text();
}

// The values have to be 0 to 255; a larger one would wrap round in the cast.
Rgb C(int r, int g, int b) { return Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)}; }

struct HumanDef {
  std::string res;
  Build build;
};

std::vector<HumanDef> Humans() {
  // The order is part of the contract: MakeFigures walks this list twice and matches bodies to
  // palettes by position. The four player classes come first, in the order that PlayerRecord uses
  // for its tables.
  std::vector<HumanDef> out;
  {  // 浪子: broad shoulders, a sabre, a brown vest over grey, a red headband.
    Build b;
    b.shoulderW = 17.5;
    b.chestR = 7.4;
    b.waistR = 5.8;
    b.armR = 2.8;
    b.thighR = 3.9;
    b.hair = Hair::Bandana;
    b.weapon = Weapon::Sabre;
    const Rgb c[] = {C(214, 164, 120), C(40, 30, 26), C(128, 84, 48), C(170, 160, 150), C(70, 66, 72),
                     C(52, 40, 30),    C(196, 204, 214), C(96, 60, 30), C(176, 36, 30)};
    // Copies as many colours as the list holds. It has to be the nine of HumanMaterial, as a
    // longer list would run past the array.
    std::copy(std::begin(c), std::end(c), b.colours);
    out.push_back({"langzi", b});
  }
  {  // 女侠: slender, a light sword, red jacket with white trim, a dark skirt, a bun.
    Build b;
    b.female = true;
    b.thigh = 16;
    b.shin = 15.5;
    b.torso = 18.5;
    b.shoulderW = 12.5;
    b.chestR = 5.6;
    b.waistR = 4.3;
    b.armR = 2.0;
    b.thighR = 3.2;
    b.shinR = 2.4;
    b.headR = 5.2;
    b.robe = 15;
    b.robeHem = 8.5;
    b.hair = Hair::Bun;
    b.weapon = Weapon::Sword;
    const Rgb c[] = {C(236, 190, 160), C(28, 22, 30), C(200, 44, 56), C(236, 228, 220), C(96, 28, 44),
                     C(60, 30, 36),    C(210, 216, 230), C(120, 40, 40), C(236, 200, 90)};
    std::copy(std::begin(c), std::end(c), b.colours);
    out.push_back({"nvxia", b});
  }
  {  // 剑客: tall, a long sword, a blue robe with a white sash, a topknot.
    Build b;
    b.thigh = 18.5;
    b.shin = 17.5;
    b.torso = 21;
    b.shoulderW = 15.5;
    b.robe = 24;
    b.robeHem = 10;
    b.hair = Hair::Topknot;
    b.weapon = Weapon::LongSword;
    const Rgb c[] = {C(222, 178, 140), C(20, 20, 28), C(52, 90, 168), C(232, 232, 236), C(40, 48, 80),
                     C(36, 36, 44),    C(214, 222, 236), C(60, 40, 30), C(200, 180, 80)};
    std::copy(std::begin(c), std::end(c), b.colours);
    out.push_back({"jianke", b});
  }
  {  // 书生: thin, a folding fan, a pale green scholar's robe, a black cap.
    Build b;
    b.shoulderW = 13.5;
    b.chestR = 5.8;
    b.waistR = 4.8;
    b.armR = 2.2;
    b.thighR = 3.3;
    b.robe = 27;
    b.robeHem = 10.5;
    b.hair = Hair::Cap;
    b.weapon = Weapon::Fan;
    const Rgb c[] = {C(232, 196, 164), C(24, 24, 28), C(196, 222, 200), C(90, 120, 96), C(150, 170, 150),
                     C(40, 40, 40),    C(200, 200, 200), C(120, 86, 50), C(30, 30, 36)};
    std::copy(std::begin(c), std::end(c), b.colours);
    out.push_back({"shusheng", b});
  }
  {  // The bandit: stocky, dark clothes, a red bandana, a sabre.
    Build b;
    b.thigh = 16;
    b.shoulderW = 17;
    b.chestR = 7.8;
    b.waistR = 6.8;
    b.armR = 2.8;
    b.thighR = 4.0;
    b.hair = Hair::Bandana;
    b.weapon = Weapon::Sabre;
    const Rgb c[] = {C(196, 146, 104), C(30, 24, 20), C(62, 58, 60), C(120, 90, 60), C(44, 40, 44),
                     C(30, 26, 24),    C(180, 184, 190), C(80, 50, 30), C(150, 30, 26)};
    std::copy(std::begin(c), std::end(c), b.colours);
    out.push_back({"bandit", b});
  }
  {  // The villager: plain straw-brown clothes and a conical straw hat.
    Build b;
    b.shoulderW = 14.5;
    b.chestR = 6.2;
    b.hair = Hair::StrawHat;
    const Rgb c[] = {C(206, 160, 118), C(40, 32, 26), C(156, 128, 88), C(110, 86, 60), C(120, 100, 76),
                     C(70, 56, 40),    C(160, 160, 160), C(110, 80, 50), C(214, 190, 120)};
    std::copy(std::begin(c), std::end(c), b.colours);
    out.push_back({"villager", b});
  }
  return out;
}

// Bodies left by the dead are painted on the canvas of the living figure, so the last frame of a
// fall and the body that replaces it are framed alike.
const FigureCanvas kHumanCanvas{128, 120, 64, 102};
const FigureCanvas kWolfCanvas{112, 80, 56, 60};
const FigureCanvas kDummyCanvas{96, 100, 48, 81};
const FigureCanvas kEffectCanvas{64, 96, 32, 79};
const Rgb kOutline{22, 16, 14};

// The effects drawn over a figure: poison bubbles, a frost shell and the
// three frozen defaults, bright crystals of ice.
std::vector<Limb> EffectLimbs(int kind, int frame, int frames) {
  std::vector<Limb> limbs;
  const double t = static_cast<double>(frame) / frames;
  if (kind == 0) {  // poison: green bubbles rising around the body
    for (int k = 0; k < 9; ++k) {
      // Successive bubbles are 2.4 radians apart, which scatters them round the body with no
      // visible rows. The whole set also turns a quarter circle over the loop.
      const double a = k * 2.4 + t * 2 * kPi * 0.25;
      // Bubbles climb 30 units over the loop and wrap at 60, so one that leaves the top comes in
      // again at the feet. The last one starts at 66.4 and is therefore first seen at 6.4.
      const double z = std::fmod(8 + k * 7.3 + t * 30, 60);
      const V3 at{9 * std::cos(a), 6 * std::sin(a), z};
      const double r = 1.4 + (k % 3) * 0.7;
      limbs.push_back(Limb{at, at, r, r, 0, false});
    }
    return limbs;
  }
  // Ice: shards standing around the feet and a shell, varying by kind.
  const int shards = kind == 1 ? 7 : 4 + kind;
  // The frost shell and the three frozen pictures have 7, 6, 7 and 8 shards. `kind` also shifts
  // the angles and heights, so pictures with the same number of shards still differ.
  for (int k = 0; k < shards; ++k) {
    const double a = k * 2 * kPi / shards + kind * 0.4;
    const double r = 10 + 2 * std::sin(k * 1.7 + kind);
    // The first two parts fix a shard's height between 20 and 34. The last lets it rise and sink
    // by 3 in a wave that closes over the loop.
    const double height = 20 + 14 * std::fabs(std::sin(k * 2.3 + kind)) + 3 * std::sin(2 * kPi * t + k);
    const V3 base{r * std::cos(a), r * 0.8 * std::sin(a), 0};
    // The tips lean in to 55 percent of the foot's distance, so the shards close round the figure.
    // The material alternates with shard and frame, making the ice shimmer between its two
    // colours; an even number of frames keeps that regular when the loop restarts.
    limbs.push_back(Limb{base, base * 0.55 + V3{0, 0, height}, 3.2, 0.6, (k + frame) % 2, false});
  }
  return limbs;
}

// Writes the files in order and stops at the first failure, leaving earlier ones in place. Empty
// contents count as a failure, which catches a sprite that could not be encoded.
bool WriteAll(const std::string& root, const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, bytes] : files) {
    if (bytes.empty() || !gamedata::WriteFile(root, name, bytes)) {
      std::fprintf(stderr, "mkgame: cannot write %s\n", name.c_str());
      return false;
    }
  }
  return true;
}

// --- sounds ---------------------------------------------------------------------------

using synth::Buffer;
using synth::Voice;

Buffer Steps(int count, double length, double pitch) {
  Buffer b(22050, length);
  synth::Noise noise(31);
  for (int i = 0; i < count; ++i) {
    // Steps are spread evenly with the first at 0, so the sound repeats in time. For the walk they
    // fall at 0 and 0.26 s, and the 0.52 s match eight frames of 65 ms. Every second step is a
    // little lower, like the other foot.
    const double at = i * length / count;
    synth::Drum(b, Voice{at, pitch * (i % 2 ? 0.92 : 1.0), 0.05, 0.5f, 0});
    synth::Rustle(b, Voice{at, 0, 0.06, 0.25f, 0}, noise, 0.4f);
  }
  return b;
}

Buffer Swish(double length, double brightness, double low) {
  Buffer b(22050, length);
  synth::Noise noise(17);
  synth::Rustle(b, Voice{0.0, 0, length * 0.8, 0.8f, 0}, noise, static_cast<float>(brightness));
  synth::Sweep(b, Voice{0.0, low, length * 0.6, 0.2f, 0}, low * 0.5);
  return b;
}

Buffer Voice1(double hz, double length, double fall, double breath) {
  Buffer b(22050, length);
  synth::Noise noise(5);
  // The pitch slides from hz to hz * fall: a hurt man's cry goes from 150 down to 105 Hz. The two
  // overtones start slightly off twice and three times the pitch and end on them, and each stops
  // sooner than the one below it.
  synth::Sweep(b, Voice{0.0, hz, length * 0.9, 0.5f, 0}, hz * fall);
  synth::Sweep(b, Voice{0.0, hz * 2.02, length * 0.7, 0.2f, 0}, hz * 2 * fall);
  synth::Sweep(b, Voice{0.0, hz * 3.1, length * 0.5, 0.1f, 0}, hz * 3 * fall);
  synth::Rustle(b, Voice{0.0, 0, length, static_cast<float>(breath), 0}, noise, 0.5f);
  return b;
}

Buffer Magic() {
  Buffer b(22050, 0.9);
  synth::Noise noise(9);
  synth::Rustle(b, Voice{0.0, 0, 0.6, 0.5f, 0}, noise, 0.7f);
  const std::vector<double> bell = {1, 2.4, 3.9};
  synth::Bell(b, Voice{0.1, synth::NoteHz(84), 0, 0.4f, -0.3f}, bell, 0.3);
  synth::Bell(b, Voice{0.22, synth::NoteHz(91), 0, 0.35f, 0.3f}, bell, 0.3);
  synth::Reverb(b, 0.3f, 0.7f);
  return b;
}

Buffer Growl() {
  Buffer b(22050, 0.8);
  synth::Noise noise(23);
  // Six short falling tones of 0.12 s, started 0.11 s apart, so they just overlap and leave no
  // gaps in the growl. Alternating between 95 and 107 Hz roughens it.
  for (int i = 0; i < 6; ++i) synth::Sweep(b, Voice{i * 0.11, 95.0 + 12 * (i % 2), 0.12, 0.45f, 0}, 80);
  synth::Rustle(b, Voice{0.0, 0, 0.8, 0.3f, 0}, noise, 0.25f);
  return b;
}

Buffer Knock(double hz, double length, int knocks) {
  Buffer b(22050, length);
  // Dividing by knocks + 1 leaves room after the last knock for it to ring out: two knocks in 0.3
  // s fall at 0 and 0.1 s. Each is a tenth of the first pitch lower.
  for (int i = 0; i < knocks; ++i) synth::Wood(b, Voice{i * length / (knocks + 1), hz * (1 - 0.1 * i), 0, 0.8f, 0});
  return b;
}

Buffer Break() {
  Buffer b(22050, 0.9);
  synth::Noise noise(41);
  synth::Wood(b, Voice{0.0, 1300, 0, 0.9f, 0});
  synth::Rustle(b, Voice{0.0, 0, 0.3, 0.6f, 0}, noise, 0.8f);
  // The crack and splinters come first, then at 0.45 s the thud of the falling top.
  synth::Drum(b, Voice{0.45, 90, 0.2, 0.8f, 0});
  synth::Rustle(b, Voice{0.45, 0, 0.25, 0.4f, 0}, noise, 0.3f);
  return b;
}

Buffer Bubbles() {
  Buffer b(22050, 0.7);
  for (int i = 0; i < 7; ++i) synth::Sweep(b, Voice{i * 0.09, 300.0 + 60 * (i % 3), 0.06, 0.35f, 0}, 700);
  return b;
}

Buffer Frost() {
  Buffer b(22050, 0.7);
  const std::vector<double> glass = {1, 2.9, 4.7, 6.6};
  for (int i = 0; i < 5; ++i) synth::Bell(b, Voice{i * 0.07, synth::NoteHz(96 + 3 * (i % 3)), 0, 0.25f, 0}, glass, 0.12);
  synth::Reverb(b, 0.3f, 0.6f);
  return b;
}

struct SoundDef {
  const char* name;
  std::function<Buffer()> make;
};

bool MakeFigureSounds(const std::string& root) {
  // The names are referred to by the action tables of the figures and by the "Special" section of
  // ResourceFile. A sound renamed here has to be renamed there too.
  const SoundDef sounds[] = {
      {"npc-step.wav", [] { return Steps(2, 0.52, 110); }},
      {"npc-run.wav", [] { return Steps(4, 0.5, 125); }},
      {"npc-swish.wav", [] { return Swish(0.28, 0.85, 900); }},
      {"npc-thrust.wav", [] { return Swish(0.2, 0.95, 1400); }},
      {"npc-chop.wav", [] { return Swish(0.38, 0.6, 500); }},
      {"npc-magic.wav", Magic},
      {"npc-hurt-m.wav", [] { return Voice1(150, 0.3, 0.7, 0.15); }},
      {"npc-hurt-f.wav", [] { return Voice1(330, 0.28, 0.75, 0.12); }},
      {"npc-death-m.wav", [] { return Voice1(120, 0.8, 0.5, 0.2); }},
      {"npc-death-f.wav", [] { return Voice1(290, 0.75, 0.55, 0.15); }},
      {"wolf-growl.wav", Growl},
      {"wolf-step.wav", [] { return Steps(4, 0.5, 160); }},
      {"wolf-yelp.wav", [] { return Voice1(620, 0.35, 0.55, 0.1); }},
      {"dummy-hit.wav", [] { return Knock(700, 0.3, 2); }},
      {"dummy-break.wav", Break},
      {"fx-poison.wav", Bubbles},
      {"fx-freeze.wav", Frost},
  };
  for (const SoundDef& s : sounds) {
    Buffer b = s.make();
    // Brings all figure sounds to one level before the fade, so the gains used above matter only
    // relative to each other within a sound.
    synth::Normalize(b, synth::mix::kFigure);
    synth::Fade(b, 0.005, 0.02);
    if (!gamedata::WriteFile(root, std::string("\\sound\\") + s.name, synth::WaveFile(b, 1, 16))) {
      std::fprintf(stderr, "mkgame: cannot write the sound %s\n", s.name);
      return false;
    }
  }
  return true;
}

// --- records ---------------------------------------------------------------------------

gamedata::IniText& PlayerRecord(gamedata::IniText& ini, int figure) {
  // `figure` must be 0 to 3 and indexes every table in this function. A class therefore has the
  // same position in all of them, and the wanderer's row is the first value of each.
  static const char* const kNames[] = {"浪子"_gb, "女侠"_gb, "剑客"_gb, "书生"_gb};
  static const char* const kRes[] = {"langzi", "nvxia", "jianke", "shusheng"};
  // The attacks of "\ini\magic": a sabre's and a long sword's crescent, the
  // heroine's needles of cold, the scholar's palm wind.
  static const char* const kFly[] = {"fly-sword.ini", "fly-needle.ini", "fly-sword.ini", "fly-palm.ini"};
  // Stats by class: the wanderer sturdy, the heroine quick, the swordsman
  // strong, the scholar rich in inner force.
  static const int kLife[] = {240, 180, 210, 160};
  static const int kMana[] = {80, 120, 100, 180};
  static const int kAttack[] = {34, 26, 38, 22};
  static const int kDefend[] = {18, 10, 14, 8};
  static const int kEvade[] = {8, 20, 12, 14};
  // Ties the record to files made elsewhere here: the resource file of that name and the "body-"
  // object template that MakeFigures writes for the same figure.
  const std::string res = kRes[figure];
  ini.Section("Init")
      .Key("Name", kNames[figure])
      .Key("NpcIni", res + ".ini")
      .Key("BodyIni", "body-" + res + ".ini")
      .Key("FlyIni", kFly[figure])
      .Key("Kind", 2)
      .Key("Relation", 0)
      .Key("Life", kLife[figure])
      .Key("LifeMax", kLife[figure])
      .Key("Thew", 100)
      .Key("ThewMax", 100)
      .Key("Mana", kMana[figure])
      .Key("ManaMax", kMana[figure])
      .Key("Attack", kAttack[figure])
      .Key("Defend", kDefend[figure])
      .Key("Evade", kEvade[figure])
      .Key("WalkSpeed", 0)
      .Key("VisionRadius", 16)
      .Key("AttackRadius", 1)
      .Key("PathFinder", 1)
      .Key("AttackLevel", 1)
      .Key("MagicLevel", 1)
      .Key("Dir", 0);
  return ini;
}

}  // namespace

// The templates of "\ini\npc" (section "INIT"), shared with the map sets.
std::string NpcTemplate(const std::string& kind) {
  gamedata::IniText ini;
  // The section is opened here because WriteNpcRecord writes keys alone. That lets another caller
  // put the same keys under a section of its own.
  ini.Section("INIT");
  WriteNpcRecord(ini, kind);
  return ini.Text();
}

void WriteNpcRecord(gamedata::IniText& ini, const std::string& kind) {
  // Bandits: the plain fighter patrols, the archer keeps its range, the
  // thief keeps away from anyone who has killed, the chief is crazed.
  const auto bandit = [&](const char* name, int life, int attack, const char* fly) -> gamedata::IniText& {
    // Returns the text object so that a kind can add its own keys after the shared ones. Archer
    // and chief give VisionRadius again that way, 10 after the common 9, so the way IniText treats
    // a repeated key matters here.
    return ini.Key("Name", name)
        .Key("NpcIni", "bandit.ini")
        .Key("BodyIni", "body-bandit.ini")
        .Key("FlyIni", fly)
        .Key("Kind", 1)
        .Key("Relation", 1)
        .Key("Life", life)
        .Key("LifeMax", life)
        .Key("Attack", attack)
        .Key("Defend", 10)
        .Key("StandSpeed", 40)
        .Key("VisionRadius", 9)
        .Key("PathFinder", 1)
        .Key("AttackLevel", 1);
  };
  if (kind == "wolf") {
    ini.Key("Name", "灰狼"_gb)
        .Key("NpcIni", "wolf.ini")
        .Key("BodyIni", "body-wolf.ini")
        .Key("FlyIni", "fly-claw.ini")
        .Key("Kind", 1)
        .Key("Relation", 1)
        .Key("Life", 60)
        .Key("LifeMax", 60)
        .Key("Attack", 14)
        .Key("Defend", 4)
        .Key("Evade", 16)
        .Key("StandSpeed", 20)
        .Key("WalkSpeed", 0)
        .Key("VisionRadius", 8)
        .Key("AttackLevel", 1)
        .Key("PathFinder", 0);
  } else if (kind == "bandit") {
    bandit("山贼"_gb, 120, 20, "fly-sword.ini");
  } else if (kind == "archer") {
    bandit("山贼弓手"_gb, 90, 16, "fly-arrow.ini").Key("AI_TYPE", 2).Key("AttackRadius", 5).Key("VisionRadius", 10);
  } else if (kind == "thief") {
    bandit("小贼"_gb, 70, 12, "fly-sword.ini").Key("AI_TYPE", 1).Key("Evade", 30);
  } else if (kind == "chief") {
    // Its death is the valley's one story beat; other deaths run no script,
    // since every machine runs the death scripts of every map character.
    bandit("山贼头目"_gb, 300, 30, "fly-sword.ini").Key("Craze", 1).Key("VisionRadius", 10).Key("DeathScript", "chief-dead.txt");
  } else if (kind == "villager") {
    // No FlyIni and no Attack here: unlike the bandits and the wolf, the villager is given a
    // DialogRadius instead.
    ini.Key("Name", "村民"_gb)
        .Key("NpcIni", "villager.ini")
        .Key("BodyIni", "body-villager.ini")
        .Key("Kind", 4)
        .Key("Relation", 0)
        .Key("Life", 80)
        .Key("LifeMax", 80)
        .Key("StandSpeed", 25)
        .Key("WalkSpeed", 1)
        .Key("DialogRadius", 2)
        .Key("PathFinder", 0);
  } else {  // the training dummy: its broken remains stay
    // Any kind not matched above ends here as well, so a misspelt name produces a training dummy
    // and no error.
    ini.Key("Name", "木人桩"_gb)
        .Key("NpcIni", "dummy.ini")
        .Key("BodyIni", "remains-dummy.ini")
        .Key("Kind", 0)
        .Key("Relation", 1)
        .Key("Life", 500)
        .Key("LifeMax", 500)
        .Key("Defend", 0)
        .Key("Evade", 0)
        .Key("VisionRadius", 0)
        .Key("PathFinder", 0);
  }
}

// Describes all sprite sets as jobs first, paints them on several threads, then gathers every file
// in one list and writes it. The jobs hold pointers into `palettes`, and the threads hold pointers
// to the jobs, so both have to stay in place until the threads are joined.
bool MakeFigures(const std::string& root) {
  std::vector<SpriteJob> jobs;
  std::vector<FigureDef> figures;
  // Held by unique_ptr so that the palettes themselves do not move when the vector grows; the jobs
  // keep plain pointers to them. The order is fixed: six humans, the wolf, the dummy, then the two
  // effect palettes.
  std::vector<std::unique_ptr<FigurePalette>> palettes;

  for (const HumanDef& h : Humans()) {
    palettes.push_back(std::make_unique<FigurePalette>(
        std::vector<Rgb>(std::begin(h.build.colours), std::end(h.build.colours)), kOutline));
    const FigurePalette* palette = palettes.back().get();
    FigureDef fig{h.res, {}};
    // The villager stands, idles and walks; the bandit also fights, is hurt
    // and dies; the player classes have every action.
    const bool full = h.res != "bandit" && h.res != "villager";
    const bool fights = h.res == "bandit";
    for (const HumanAction& a : HumanActions(h.build.female)) {
      const std::string section = a.file.section;
      const bool basic = section == "Stand" || section == "Stand1" || section == "Walk";
      const bool combat = section == "Attack" || section == "Hurt" || section == "Death";
      // The bandit ends up with six actions and the villager with three. ResourceFile leaves the
      // other sections empty, so skipping an action here is enough.
      if (!full && !basic && !(fights && combat)) continue;
      fig.actions.push_back(a.file);
      SpriteJob job;
      job.name = h.res + "-" + a.file.suffix;
      job.canvas = kHumanCanvas;
      job.frames = a.file.frames;
      job.interval = a.file.interval;
      job.palette = palette;
      // Build and pose are copied into the job's function. The list from Humans() is gone by the
      // time the threads call it.
      const Build build = h.build;
      const auto pose = a.pose;
      job.limbs = [build, pose](int f, int n) { return HumanLimbs(build, pose(build, f, n)); };
      jobs.push_back(std::move(job));
    }
    figures.push_back(std::move(fig));
  }

  {  // The wolf.
    palettes.push_back(std::make_unique<FigurePalette>(
        std::vector<Rgb>{C(128, 126, 130), C(196, 190, 180), C(62, 58, 62), C(230, 200, 60)}, kOutline));
    const FigurePalette* palette = palettes.back().get();
    const ActionFile actions[] = {{"Stand", "stand", 4, 170, ""},
                                  {"Stand1", "stand1", 6, 140, "wolf-growl.wav"},
                                  {"Walk", "walk", 8, 65, "wolf-step.wav"},
                                  {"Attack", "attack", 6, 60, "wolf-growl.wav"},
                                  {"Hurt", "hurt", 3, 80, "wolf-yelp.wav"},
                                  {"Death", "death", 6, 110, "wolf-yelp.wav"}};
    FigureDef fig{"wolf", {}};
    for (const ActionFile& a : actions) {
      fig.actions.push_back(a);
      SpriteJob job;
      job.name = std::string("wolf-") + a.suffix;
      job.canvas = kWolfCanvas;
      job.frames = a.frames;
      job.interval = a.interval;
      job.palette = palette;
      const std::string section = a.section;
      job.limbs = [section](int f, int n) {
        const double t = static_cast<double>(f) / n;
        if (section == "Walk") return WolfLimbs(2 * kPi * t, true, 0, 0.3 * std::sin(2 * kPi * t), 0);
        if (section == "Stand1") {
          // Head up to the sky and down again.
          const double u = std::sin(kPi * f / (n - 1));
          // `u` divides by n - 1, so the head is down in both the first and the last frame and the
          // howl joins the stand on either side.
          return WolfLimbs(0, false, 1.2 * u, 0.1, 0);
        }
        if (section == "Attack") return WolfAttackLimbs(t);
        // The wolf is pushed back by up to 4 units. Its three frames give 0, 3.5 and 3.5, with the
        // head and tail thrown aside along the way.
        if (section == "Hurt") return Shifted(WolfLimbs(0, false, 0.5 * std::sin(kPi * t), -0.6, 0), {0, -4 * std::sin(kPi * t), 0});
        if (section == "Death") return WolfDeadLimbs(f);
        return WolfLimbs(0, false, -0.1, 0.5 * std::sin(2 * kPi * t), -0.6 * std::sin(kPi * t));
      };
      jobs.push_back(std::move(job));
    }
    figures.push_back(std::move(fig));
  }

  {  // The training dummy: one direction.
    palettes.push_back(std::make_unique<FigurePalette>(
        std::vector<Rgb>{C(120, 84, 48), C(214, 186, 110), C(176, 150, 110), C(150, 40, 30)}, kOutline));
    const FigurePalette* palette = palettes.back().get();
    const ActionFile actions[] = {{"Stand", "stand", 2, 400, ""},
                                  {"Hurt", "hurt", 4, 70, "dummy-hit.wav"},
                                  {"Death", "death", 6, 100, "dummy-break.wav"}};
    FigureDef fig{"dummy", {}};
    for (const ActionFile& a : actions) {
      fig.actions.push_back(a);
      SpriteJob job;
      job.name = std::string("dummy-") + a.suffix;
      job.canvas = kDummyCanvas;
      job.directions = 1;
      job.frames = a.frames;
      job.interval = a.interval;
      job.palette = palette;
      const std::string section = a.section;
      job.limbs = [section](int f, int n) {
        // A swing that dies down: over the four frames the dummy leans 0, 0.128, 0 and -0.064.
        if (section == "Hurt") return DummyLimbs(0.16 * std::sin(kPi * 2 * f / n) * (1 - 0.2 * f), 0);
        if (section == "Death") {
          const double fall[6] = {0.1, 0.25, 0.5, 0.8, 1.0, 1.0};
          // Read by frame number, so the count above must stay at six. The last frame has the
          // values used for the remains further down, so the dummy does not jump when it is
          // replaced.
          return DummyLimbs(0.1, fall[f]);
        }
        return DummyLimbs(0.02 * f, 0);
      };
      jobs.push_back(std::move(job));
    }
    figures.push_back(std::move(fig));
  }

  // The effects, in "\mpc\effect" (one direction; no shadows).
  palettes.push_back(std::make_unique<FigurePalette>(std::vector<Rgb>{C(90, 200, 70)}, C(20, 60, 20)));
  const FigurePalette* poison = palettes.back().get();
  palettes.push_back(std::make_unique<FigurePalette>(std::vector<Rgb>{C(170, 220, 255), C(230, 246, 255)}, C(40, 80, 140)));
  const FigurePalette* ice = palettes.back().get();
  struct EffectDef {
    std::string name;
    int kind, frames;
    const FigurePalette* palette;
  };
  // Name, kind, frames, palette. The kind selects the shape in EffectLimbs: 0 is poison, 1 the
  // frost shell, and 2 to 4 the frozen defaults.
  const EffectDef effects[] = {{"npc-poison", 0, 6, poison},
                               {"npc-frost", 1, 4, ice},
                               {"冰冻0"_gb, 2, 4, ice},
                               {"冰冻1"_gb, 3, 4, ice},
                               {"冰冻2"_gb, 4, 4, ice}};
  std::vector<SpriteJob> effectJobs;
  for (const EffectDef& e : effects) {
    SpriteJob job;
    job.name = e.name;
    job.canvas = kEffectCanvas;
    job.directions = 1;
    job.frames = e.frames;
    job.interval = 90;
    job.palette = e.palette;
    const int kind = e.kind;
    job.limbs = [kind](int f, int n) { return EffectLimbs(kind, f, n); };
    effectJobs.push_back(std::move(job));
  }

  // The bodies dead characters leave: map objects in "\mpc\object", the
  // last frame of each figure's fall in its eight directions (the dummy's
  // broken remains in one), without shadows: they lie on the ground.
  std::vector<SpriteJob> bodyJobs;
  std::size_t humanPalette = 0;
  for (const HumanDef& h : Humans()) {
    SpriteJob job;
    job.name = "body-" + h.res;
    job.canvas = kHumanCanvas;
    // Counts through the palettes in the order in which they were added, one for each human. After
    // the loop the counter is 6, the wolf's palette, and the next one is the dummy's. A figure
    // inserted between them above would shift these colours.
    job.palette = palettes[humanPalette++].get();
    const Build build = h.build;
    // The last of the six frames of DeathPose. The job keeps its defaults of eight directions and
    // one frame.
    job.limbs = [build](int, int) { return HumanLimbs(build, DeathPose(build, 5, 6)); };
    bodyJobs.push_back(std::move(job));
  }
  {
    SpriteJob job;
    job.name = "body-wolf";
    job.canvas = kWolfCanvas;
    job.palette = palettes[humanPalette].get();
    job.limbs = [](int, int) { return WolfDeadLimbs(5); };
    bodyJobs.push_back(std::move(job));
  }
  {
    SpriteJob job;
    job.name = "remains-dummy";
    job.canvas = kDummyCanvas;
    job.directions = 1;
    job.palette = palettes[humanPalette + 1].get();
    job.limbs = [](int, int) { return DummyLimbs(0.1, 1.0); };
    bodyJobs.push_back(std::move(job));
  }

  // Painting is the slow part: the sets are shared out among a few threads.
  std::vector<SpriteJob*> all;
  // The pointers are taken only now that all three lists are complete, since adding another job
  // could move the ones already there.
  for (SpriteJob& j : jobs) all.push_back(&j);
  for (SpriteJob& j : effectJobs) all.push_back(&j);
  for (SpriteJob& j : bodyJobs) all.push_back(&j);
  // hardware_concurrency may report 0 when the number is not known; the outer bound then still
  // gives one worker. At most four are used.
  const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      // Each worker takes every workers-th job from its own offset: of four, number 1 paints jobs
      // 1, 5, 9 and so on. No job is shared, so no lock is needed. `w` is captured by value
      // because the loop goes on changing it while the thread runs.
      for (std::size_t i = w; i < all.size(); i += workers) Paint(*all[i]);
    });
  }
  // The results may be read only after this point, when every job has been painted.
  for (std::thread& t : threads) t.join();

  std::vector<std::pair<std::string, std::string>> files;
  for (const SpriteJob& j : jobs) {
    files.push_back({"\\mpc\\character\\" + j.name + ".mpc", j.sprite});
    // Just the character sets store their shadow. Effects and bodies go through the same Paint,
    // but only their picture is added to the list.
    files.push_back({"\\mpc\\character\\" + j.name + ".shd", j.shadow});
  }
  for (const SpriteJob& j : effectJobs) files.push_back({"\\mpc\\effect\\" + j.name + ".mpc", j.sprite});
  for (const FigureDef& fig : figures) files.push_back({"\\ini\\npcres\\" + fig.res + ".ini", ResourceFile(fig)});
  for (const SpriteJob& j : bodyJobs) {
    // Bodies of kind 2 fade away after a while; the remains (kind 5) stay.
    const bool remains = j.name.rfind("remains-", 0) == 0;
    gamedata::ObjRecord body;
    body.ObjName = remains ? "残骸"_gb : "尸体"_gb;
    body.ObjFile = j.name + ".ini";
    body.Kind = remains ? 5 : 2;
    // A body needs three files that name each other: the template in "obj" points to the resource
    // file in "objres", and that one to the picture.
    files.push_back({"\\mpc\\object\\" + j.name + ".mpc", j.sprite});
    files.push_back({"\\ini\\objres\\" + j.name + ".ini", gamedata::ObjResText(j.name + ".mpc", "")});
    files.push_back({"\\ini\\obj\\" + j.name + ".ini", gamedata::ObjTemplateText(body)});
  }
  for (const char* kind : {"wolf", "bandit", "archer", "thief", "chief", "villager", "dummy"}) {
    files.push_back({std::string("\\ini\\npc\\") + kind + ".ini", NpcTemplate(kind)});
  }
  for (int figure = 0; figure < 4; ++figure) {
    gamedata::IniText ini;
    files.push_back({"\\Net\\Player\\Player" + std::to_string(figure) + ".ini", PlayerRecord(ini, figure).Text()});
  }
  // The sounds are made only when all files before them were written, and the step succeeds only
  // when both parts do.
  return WriteAll(root, files) && MakeFigureSounds(root);
}

}  // namespace mkgame
