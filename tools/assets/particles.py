"""Particle definitions (emitter-designer key set, see engine/gfx/PARTICLES.md)."""
import json

from common import log, out

# Game 1's mud: clods of wet earth thrown up from the dig and falling back, fading as they land.
BARRO = {
    "textureFileName": "barro_particle.png",
    "maxParticles": 45, "particleLifespan": 0.9, "particleLifespanVariance": 0.25,
    "emitterType": 0, "angle": 95, "angleVariance": 38, "speed": 300, "speedVariance": 90,
    "gravityx": 0, "gravityy": -900, "radialAcceleration": 0, "tangentialAcceleration": 0,
    "sourcePositionVariancex": 24, "sourcePositionVariancey": 6,
    "startParticleSize": 22, "startParticleSizeVariance": 9, "finishParticleSize": 12,
    "finishParticleSizeVariance": 4,
    "rotationStart": 0, "rotationStartVariance": 180, "rotationEnd": 90, "rotationEndVariance": 180,
    "startColorRed": 0.48, "startColorGreen": 0.31, "startColorBlue": 0.16, "startColorAlpha": 1,
    "startColorVarianceRed": 0.06, "startColorVarianceGreen": 0.04, "startColorVarianceBlue": 0.03,
    "startColorVarianceAlpha": 0,
    "finishColorRed": 0.38, "finishColorGreen": 0.24, "finishColorBlue": 0.12, "finishColorAlpha": 0,
    "finishColorVarianceRed": 0, "finishColorVarianceGreen": 0, "finishColorVarianceBlue": 0,
    "finishColorVarianceAlpha": 0,
    "duration": -1, "blendFuncSource": 770, "blendFuncDestination": 771,
}

if __name__ == "__main__":
    with open(out("barro1.json"), "w") as f:
        json.dump(BARRO, f, indent=1)
    log("particles done")
