#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "foundation/singletons.h"
#include "gameplay/camera_rig.h"
#include "platform/notification.h"
#include "platform/tween.h"
#include "ui/camera_moves.h"

namespace carlot::camera {

/* The idle camera scroll: the player drags the game camera up and down the lot (along world z)
   with the primary pointer; on release it glides on in the direction of the last steps and
   eases to a stop. The range and the start come from the run's asset record. */
class CameraController : public foundation::SceneSingleton<CameraController>,
                         public gameplay::ICameraRig,
                         public ui::ICameraMoves {
public:
    static constexpr float FreeMoveMultiplier = 5.0f;
    static constexpr int LastMovesCount = 5;
    /* Pixels the pointer must move from the last accepted position before a step is taken. */
    static constexpr float DragThreshold = 5.0f;
    /* Seconds of the glide after a release. */
    static constexpr float FreeMoveDuration = 0.5f;

    /* Raised after every change of the camera position made here. */
    platform::Notification<> OnCameraMoved;
    /* Not used by the game. */
    float m_editorScrollSpeed = 0.0f;

    /* Sets the range (x: minimum, y: maximum z) and puts the camera at `startPoint` (not
       clamped), forgetting the move history. Called whenever a run is loaded (the controller is
       the scene's camera rig). */
    void Init(const glm::vec2& bounds, float startPoint) override;
    platform::Notification<>& CameraMoved() override { return OnCameraMoved; }

    bool IsInitialized() const { return _initialized; }
    bool IsDragActive() const { return _dragActive; }
    float ScrollSpeed() const { return _scrollSpeed; }
    float MinPos() const { return _minPos; }
    float MaxPos() const { return _maxPos; }
    const std::vector<float>& LastMoves() const { return _lastMoves; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetZ(float z);
    void FreeMove();

    float _scrollSpeed = 0.0f;
    float _minPos = 0.0f;
    float _maxPos = 0.0f;
    std::vector<float> _lastMoves;
    float _previousMousePos = 0.0f;
    bool _initialized = false;
    bool _dragActive = false;
    platform::TweenHandle _glide;
};

}  // namespace carlot::camera
