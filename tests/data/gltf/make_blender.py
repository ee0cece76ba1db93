"""Makes the glTF test inputs of another tool: Debian's Blender 3.4 builds a skinned, animated
figure and exports it as binary glTF (figure.glb) and as JSON with a separate buffer
(figure.gltf + figure.bin), and a static prop with a material (prop.glb).

    KESTREL_WITH_BLENDER=1 bash ../../../scripts/deps.sh
    blender -b --factory-startup --python make_blender.py

Run from this folder. Blender's glTF add-on uses numpy.bool, which Debian's numpy no longer has."""
import math
import os

import numpy

numpy.bool = bool

import bpy  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def clear():
    bpy.ops.object.select_all(action="SELECT")
    bpy.ops.object.delete()
    for action in list(bpy.data.actions):
        bpy.data.actions.remove(action)


def figure():
    clear()
    # A column of three bones: hip > spine > head, along +Z (Blender's up).
    bpy.ops.object.armature_add(enter_editmode=True, location=(0, 0, 0))
    arm = bpy.context.object
    arm.name = "figure_rig"
    bones = arm.data.edit_bones
    hip = bones[0]
    hip.name = "hip"
    hip.head, hip.tail = (0, 0, 0), (0, 0, 1)
    spine = bones.new("spine")
    spine.head, spine.tail = (0, 0, 1), (0, 0, 2)
    spine.parent = hip
    head = bones.new("head")
    head.head, head.tail = (0, 0, 2), (0.3, 0, 2.8)
    head.parent = spine
    bpy.ops.object.mode_set(mode="OBJECT")

    # A box column of eight rings of four vertices, weighted between the bones by height.
    verts, faces = [], []
    rings = 8
    for r in range(rings):
        z = 3.0 * r / (rings - 1)
        verts += [(-0.3, -0.3, z), (0.3, -0.3, z), (0.3, 0.3, z), (-0.3, 0.3, z)]
    for r in range(rings - 1):
        for k in range(4):
            a, b = r * 4 + k, r * 4 + (k + 1) % 4
            faces.append((a, b, b + 4, a + 4))
    faces.append((3, 2, 1, 0))
    top = (rings - 1) * 4
    faces.append((top, top + 1, top + 2, top + 3))
    mesh = bpy.data.meshes.new("body")
    mesh.from_pydata(verts, [], faces)
    mesh.update()
    body = bpy.data.objects.new("body", mesh)
    bpy.context.collection.objects.link(body)
    mat = bpy.data.materials.new("skin")
    mat.use_nodes = True
    mesh.materials.append(mat)
    groups = {name: body.vertex_groups.new(name=name) for name in ("hip", "spine", "head")}
    for i, v in enumerate(verts):
        z = v[2]
        # Two or three bones hold each vertex, by its height.
        groups["hip"].add([i], max(0.0, 1 - z / 1.5), "REPLACE")
        groups["spine"].add([i], max(0.0, 1 - abs(z - 1.5) / 1.5), "REPLACE")
        groups["head"].add([i], max(0.0, (z - 1.5) / 1.5), "REPLACE")
    body.parent = arm
    modifier = body.modifiers.new("rig", "ARMATURE")
    modifier.object = arm

    # Two actions: a bend of the spine (linear keys) and a nod of the head (constant keys).
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="POSE")
    scene = bpy.context.scene
    scene.render.fps = 30
    for name, bone, axis, angles, interpolation in (
        ("bend", "spine", 0, (0, 0.6, 0), "LINEAR"),
        ("nod", "head", 1, (0, -0.4, 0.4, 0), "CONSTANT"),
    ):
        action = bpy.data.actions.new(name)
        arm.animation_data_create()
        arm.animation_data.action = action
        pb = arm.pose.bones[bone]
        pb.rotation_mode = "XYZ"
        for k, a in enumerate(angles):
            pb.rotation_euler = (0, 0, 0)
            pb.rotation_euler[axis] = a
            pb.keyframe_insert("rotation_euler", frame=1 + 10 * k)
        for curve in action.fcurves:
            for point in curve.keyframe_points:
                point.interpolation = interpolation
        action.use_fake_user = True
        track = arm.animation_data.nla_tracks.new()
        track.strips.new(name, 1, action)
        arm.animation_data.action = None
    bpy.ops.object.mode_set(mode="OBJECT")
    common = dict(export_animations=True, export_skins=True)
    bpy.ops.export_scene.gltf(filepath=os.path.join(HERE, "figure.glb"), export_format="GLB", **common)
    bpy.ops.export_scene.gltf(filepath=os.path.join(HERE, "figure.gltf"), export_format="GLTF_SEPARATE",
                              **common)


def prop():
    clear()
    bpy.ops.mesh.primitive_cylinder_add(vertices=12, radius=0.5, depth=1.0, location=(1, 0, 0.5))
    obj = bpy.context.object
    obj.name = "barrel"
    obj.rotation_euler = (0, 0, math.radians(30))
    mat = bpy.data.materials.new("barrel_wood")
    obj.data.materials.append(mat)
    bpy.ops.export_scene.gltf(filepath=os.path.join(HERE, "prop.glb"), export_format="GLB")


figure()
prop()
