#pragma once
// Everything a scene builder needs to make things visible.

#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/LineRenderer.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/OutlineGlow.h"
#include "platform/RenderSettings.h"
#include "platform/Terrain.h"
#include "platform/TextMesh.h"
