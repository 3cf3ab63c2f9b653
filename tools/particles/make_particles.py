#!/usr/bin/python3
"""Writes "level_up.plist", the burst that trails the two level-up emitters
as they sweep over the screen. Classic particle-designer keys (see
tools/README.md for the list); the game sets texture, colours, scale and
position itself before each burst, so the colours here are only defaults.

usage: make_particles.py RESOURCES_DIR
"""
import os
import plistlib
import sys

GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA = 1, 771, 770

LEVEL_UP = {
    "configName": "level_up",
    "emitterType": 0,                 # gravity emitter
    "maxParticles": 160,
    "duration": 1.1,                  # a little longer than the 0.9 s sweep
    "particleLifespan": 0.8,
    "particleLifespanVariance": 0.3,
    "angle": 90.0,
    "angleVariance": 180.0,           # all round
    "speed": 120.0,
    "speedVariance": 60.0,
    "gravityx": 0.0,
    "gravityy": -60.0,
    "radialAcceleration": 0.0,
    "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0,
    "tangentialAccelVariance": 0.0,
    "sourcePositionx": 0.0,
    "sourcePositiony": 0.0,
    "sourcePositionVariancex": 40.0,
    "sourcePositionVariancey": 20.0,
    "startParticleSize": 64.0,
    "startParticleSizeVariance": 24.0,
    "finishParticleSize": 8.0,
    "finishParticleSizeVariance": 4.0,
    "rotationStart": 0.0,
    "rotationStartVariance": 180.0,
    "rotationEnd": 360.0,
    "rotationEndVariance": 180.0,
    "startColorRed": 0.98, "startColorGreen": 0.99, "startColorBlue": 0.14, "startColorAlpha": 1.0,
    "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0, "startColorVarianceBlue": 0.0,
    "startColorVarianceAlpha": 0.0,
    "finishColorRed": 0.99, "finishColorGreen": 0.58, "finishColorBlue": 0.14, "finishColorAlpha": 0.0,
    "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0, "finishColorVarianceBlue": 0.0,
    "finishColorVarianceAlpha": 0.0,
    # radial keys, unused by a gravity emitter but read by every loader
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "blendFuncSource": GL_SRC_ALPHA,
    "blendFuncDestination": GL_ONE,   # additive: the burst glows
    "textureFileName": "part.png",
}


def main():
    with open(os.path.join(sys.argv[1], "level_up.plist"), "wb") as f:
        plistlib.dump(LEVEL_UP, f, fmt=plistlib.FMT_XML, sort_keys=True)


if __name__ == "__main__":
    main()
