// The bridge from SDL's event queue to the input layer; platform code only (the window's event pump).
#pragma once

union SDL_Event;

namespace vq {

/// Opens the game controllers and the accelerometer SDL knows of (and those plugged in later, as
/// their events arrive). Call once SDL's video is up; safe to call again.
void InputStartSdl();
/// Translates one SDL event (keys, mouse, touch, sensor, controllers) into queued input; window focus
/// arrives through Engine::NotifyFocus instead.
/// The window's height must be known through Application::SetScreenSize to flip y to bottom-left.
void InputFeedSdlEvent(const SDL_Event& e);
/// Closes what InputStartSdl opened.
void InputStopSdl();

}  // namespace vq
