#pragma once
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * Short particle bursts, class-wide: each operation returns a routine that
 * does nothing until the caller starts it on one of its own components. The
 * routine creates the burst from a template loaded by path (kTemplateFolder +
 * name), leaves it for its lifetime and removes it. Each routine removes
 * exactly the instances it created; the engine also removes them at the end
 * of their lifetime when the host goes first, so a burst is never left behind.
 */
class ParticleManager : public tw::Component {
  public:
    /** The particle template folder. */
    static constexpr std::string_view kTemplateFolder = "Prefabs/";
    static constexpr std::string_view kGreenBlast = "Confetti2DBlastGreen(Mobile)";
    static constexpr std::string_view kConfetti = "Confetti3DBlast(Mobile)";
    static constexpr std::string_view kSplash = "SplatCheapDrops";

    /**
     * "blast" (green burst at the point with z 2.5, 0.3 s), "blastfast" (the same,
     * 0.25 s), "confetti" (two 3D bursts at (2.5, 5, 2.5) and (6.5, 5, 2.5), 3 s);
     * any other name shows nothing.
     */
    static tw::Routine playParticle(std::string fxName, tw::Vec3 position);
    /** A splash of drops at the point (z kept), its start colour set, for 0.2 s. */
    static tw::Routine popParticle(tw::Vec3 position, tw::Color colorObject);
    /** Two green bursts at the two points for 1 s (nothing in the app calls it). */
    static tw::Routine particleTwoBlast(tw::Vec3 position1, tw::Vec3 position2);
};

}  // namespace tapwise
