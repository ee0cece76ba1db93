#pragma once

// The three D3DX rotation functions the converter uses, with D3DX's documented meaning: 4 x 4
// float matrices that act on row vectors (v' = v M), translation in the fourth row (elements 41,
// 42, 43), quaternions stored x, y, z, w.

namespace rigbridge::d3dx {

struct D3DXMATRIX {
    float m[4][4];  // m[r][c] is element (r + 1)(c + 1): m[3][0] is element 41
};

struct D3DXQUATERNION {
    float x, y, z, w;
};

// A rotation that turns by roll about z, then by pitch about x, then by yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);

// The inverse of `in`; null (and `out` untouched) when `in` is singular. `determinant` may be null.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* in);

// The unit quaternion of the rotation part (upper 3 x 3) of `in`.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* in);

}  // namespace rigbridge::d3dx
