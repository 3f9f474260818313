#pragma once

/** Wet proportions at or below this leave an effect out of the block entirely: it does no work,
    and its delay lines and filters keep their contents until the mix is raised again. */
inline constexpr float minimumEffectMix = 0.001f;
