// The window's picture: the SDL window and how the 320 x 200 picture reaches it. With a graphics
// card, a renderer scales a texture of the DAC's colours (whole multiples with nearest pixels,
// the small rest smoothly); drawn in software, the picture is enlarged straight into the window's
// own pixels (host/picture_scaler.h), with no renderer pass over them. Its place on the desktop
// is the placement's (host/window_placement.h).
#pragma once

#include <cstdint>
#include <string>

#include "host/picture_scaler.h"
#include "host/window_placement.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

struct WindowPicture {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;  // 320 x 200, the DAC's colours
    SDL_Texture* scaled = nullptr;  // a whole multiple of it, for crisp scaling
    int scaledFactor = 0;
    bool direct = false;  // software drawing: the picture goes straight into the window surface
    SDL_Surface* surface = nullptr;  // the window surface last drawn into, and its size
    int surfaceWidth = 0, surfaceHeight = 0;
    PictureScaler scaler;
    bool integerScaling = false;  // every game pixel the same whole block
    bool vsync = false;           // the renderer waits for the display's refresh to present
    bool shown = false;
    std::string title;
    WindowPlacement placement;
};

// Opens the window hidden, at its place, with its way of drawing; false with the reason.
bool pictureOpen(WindowPicture& picture, std::string& reason);
// Mode 13h: shows the window (fullscreen where asked). Mode 3: hides it, keeping its place.
void pictureShow(WindowPicture& picture);
void pictureHide(WindowPicture& picture);
void pictureSetTitle(WindowPicture& picture, const std::string& title);
// Draws video memory through the DAC and presents it.
void picturePresent(WindowPicture& picture, const std::uint8_t* videoMemory,
                    const std::uint8_t* dac);
// The display is gone: the window and all on it are forgotten, never freed.
void pictureForget(WindowPicture& picture);
// Keeps the place (if shown) and closes the window.
void pictureClose(WindowPicture& picture);
