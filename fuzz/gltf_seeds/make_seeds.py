#!/usr/bin/env python3
"""Writes the hand-made glTF seeds of the gltf_import fuzz target (and test inputs): a static
scene with every triangle mode, placed nodes and a line primitive, and a skinned, animated one
with linear, step and cubic-spline keys, a camera and a morph target; each as .gltf (buffer in a
base64 data URI) and as .glb. Run from this folder: python3 make_seeds.py"""
import base64
import json
import math
import struct


def pack(fmt, values):
    return struct.pack("<" + fmt * len(values), *values)


class Buffer:
    def __init__(self):
        self.data = b""
        self.views = []
        self.accessors = []

    def add(self, fmt, values, component, kind, count, **extra):
        while len(self.data) % 4:
            self.data += b"\0"
        offset = len(self.data)
        self.data += pack(fmt, values)
        self.views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset})
        accessor = {"bufferView": len(self.views) - 1, "componentType": component, "count": count,
                    "type": kind}
        accessor.update(extra)
        self.accessors.append(accessor)
        return len(self.accessors) - 1


FLOAT, U8, U16 = 5126, 5121, 5123


def finish(doc, buf, stem):
    doc["asset"] = {"version": "2.0", "generator": "kestrel seeds"}
    doc["bufferViews"] = buf.views
    doc["accessors"] = buf.accessors
    embedded = dict(doc)
    embedded["buffers"] = [{"byteLength": len(buf.data), "uri": "data:application/octet-stream;base64,"
                            + base64.b64encode(buf.data).decode()}]
    with open(stem + ".gltf", "w") as f:
        json.dump(embedded, f, indent=1)
    binary = dict(doc)
    binary["buffers"] = [{"byteLength": len(buf.data)}]
    text = json.dumps(binary, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    data = buf.data + b"\0" * (-len(buf.data) % 4)
    body = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(data), b"BIN\0") + data
    with open(stem + ".glb", "wb") as f:
        f.write(struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)


def static_scene():
    buf = Buffer()
    quad = [0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0]
    pos = buf.add("f", quad, FLOAT, "VEC3", 4, min=[0, 0, 0], max=[1, 1, 0])
    nrm = buf.add("f", [0, 0, 1] * 4, FLOAT, "VEC3", 4)
    uv = buf.add("f", [0, 1, 1, 1, 1, 0, 0, 0], FLOAT, "VEC2", 4)
    tri = buf.add("H", [0, 1, 2, 0, 2, 3], U16, "SCALAR", 6)
    strip = buf.add("B", [0, 1, 3, 2], U8, "SCALAR", 4)
    fan = buf.add("H", [0, 1, 2, 3], U16, "SCALAR", 4)
    attrs = {"POSITION": pos, "NORMAL": nrm, "TEXCOORD_0": uv}
    doc = {
        "scene": 0,
        "scenes": [{"nodes": [0, 3]}],
        "nodes": [
            {"name": "placed", "mesh": 0, "translation": [1, 2, 3], "rotation": [0, 0.7071068, 0, 0.7071068],
             "scale": [2, 2, 2], "children": [1]},
            {"name": "mirrored", "mesh": 1, "matrix": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 5, 1]},
            {"name": "not shown", "mesh": 0},
            {"name": "lines", "mesh": 2},
        ],
        "meshes": [
            {"primitives": [{"attributes": attrs, "indices": tri, "material": 0}]},
            {"primitives": [{"attributes": {"POSITION": pos}, "indices": strip, "mode": 5},
                            {"attributes": {"POSITION": pos, "TEXCOORD_0": uv}, "indices": fan, "mode": 6,
                             "material": 1}]},
            {"primitives": [{"attributes": {"POSITION": pos}, "mode": 1}]},
        ],
        "materials": [{"name": "wall", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}},
                      {"name": "floor"}],
        "textures": [{"source": 0}],
        "images": [{"uri": "textures/wall_01.png"}],
    }
    finish(doc, buf, "static")


def skinned_scene():
    buf = Buffer()
    # A column of two quads over three joints at heights 0, 1 and 2.
    pos = []
    for y in range(3):
        pos += [0, y, 0, 1, y, 0]
    p = buf.add("f", pos, FLOAT, "VEC3", 6, min=[0, 0, 0], max=[1, 2, 0])
    joints = buf.add("B", [0, 1, 0, 0] * 2 + [1, 2, 0, 0] * 2 + [2, 1, 0, 0] * 2, U8, "VEC4", 6)
    weights = buf.add("f", [1, 0, 0, 0] * 2 + [0.5, 0.5, 0, 0] * 2 + [0.75, 0.25, 0, 0] * 2, FLOAT, "VEC4", 6)
    idx = buf.add("H", [0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4], U16, "SCALAR", 12)
    morph = buf.add("f", [0, 0, 0.1] * 6, FLOAT, "VEC3", 6)
    ibm = []
    for y in range(3):
        ibm += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -y, 0, 1]
    inverse = buf.add("f", ibm, FLOAT, "MAT4", 3)
    times = buf.add("f", [0, 0.5, 1], FLOAT, "SCALAR", 3, min=[0], max=[1])
    turn = []
    for k in range(3):
        a = k * 0.4
        turn += [0, 0, math.sin(a / 2), math.cos(a / 2)]
    rot = buf.add("f", turn, FLOAT, "VEC4", 3)
    step = buf.add("f", [0, 1, 0, 0, 1.2, 0, 0, 1.4, 0], FLOAT, "VEC3", 3)
    cubic = []
    for k in range(3):
        a = k * 0.3
        cubic += [0, 0, 0, 0] + [math.sin(a / 2), 0, 0, math.cos(a / 2)] + [0, 0, 0, 0]
    spline = buf.add("f", cubic, FLOAT, "VEC4", 9)
    doc = {
        "scene": 0,
        "scenes": [{"nodes": [0, 4]}],
        "nodes": [
            {"name": "armature", "children": [1, 5]},
            {"name": "hip", "translation": [0, 0, 0], "children": [2]},
            {"name": "spine", "translation": [0, 1, 0], "children": [3]},
            {"name": "spine", "translation": [0, 1, 0]},
            {"name": "camera", "camera": 0},
            {"name": "body", "mesh": 0, "skin": 0},
        ],
        "skins": [{"joints": [1, 2, 3], "inverseBindMatrices": inverse, "skeleton": 1}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": p, "JOINTS_0": joints, "WEIGHTS_0": weights},
                                    "indices": idx, "targets": [{"POSITION": morph}]}]}],
        "cameras": [{"type": "perspective", "perspective": {"yfov": 0.8, "znear": 0.1}}],
        "animations": [
            {"name": "bend", "samplers": [{"input": times, "output": rot},
                                          {"input": times, "output": step, "interpolation": "STEP"}],
             "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}},
                          {"sampler": 1, "target": {"node": 3, "path": "translation"}}]},
            {"name": "twist", "samplers": [{"input": times, "output": spline, "interpolation": "CUBICSPLINE"}],
             "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}]},
        ],
    }
    finish(doc, buf, "skinned")


static_scene()
skinned_scene()
