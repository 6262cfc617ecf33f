#include "host/window_picture.h"

#include <SDL.h>

#include <algorithm>

#include "host/display_watch.h"
#include "host/graphics_probe.h"
#include "host/quiet_stderr.h"

namespace {

// True for SDL's own software renderer and for OpenGL drawn by a software rasteriser (as under
// a virtual display), where every extra full-window pass costs the frame loop milliseconds.
bool drawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return SDL_strstr(text, "llvmpipe") || SDL_strstr(text, "softpipe") ||
           SDL_strstr(text, "Software Rasterizer");
}

Uint32 rendererFlags(const WindowPicture& picture) {
    return picture.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
}

// The window's own pixels, written through the display server's shared memory, in place of a
// renderer: only where they hold 32-bit RGB as the picture is made. Never through a texture of
// an OpenGL renderer (SDL's way of giving a window its pixels where one is at hand), which would
// load OpenGL for nothing.
bool useWindowSurface(WindowPicture& picture) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(picture.window);
    Uint32 format = surface ? surface->format->format : 0u;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

void presentRendered(WindowPicture& picture, const std::uint8_t* videoMemory,
                     const std::uint32_t colours[256]) {
    int width, height;
    SDL_GetRendererOutputSize(picture.renderer, &width, &height);
    PictureRect place =
        picture.integerScaling ? integerPicture(width, height) : fitPicture(width, height);
    SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(picture.renderer, 0, 0, 0, 255);
    void* pixels;
    int pitch;
    if (SDL_LockTexture(picture.screen, nullptr, &pixels, &pitch) != 0) return;
    scalePicture(picture.scaler, videoMemory, colours, 320, 200, pixels, pitch);
    SDL_UnlockTexture(picture.screen);
    // Scale up by whole multiples with nearest pixels, then the small rest smoothly, so the
    // picture stays crisp at any window size and 4:3 rows stay even.
    int factor = std::max(1, (target.h + 199) / 200);
    if (!picture.integerScaling && factor != picture.scaledFactor) {
        if (picture.scaled) SDL_DestroyTexture(picture.scaled);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        picture.scaled = SDL_CreateTexture(picture.renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, 320 * factor, 200 * factor);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        picture.scaledFactor = factor;
    }
    // Integer scaling needs no rest: nearest pixels alone give each game pixel its whole block.
    if (!picture.integerScaling && picture.scaled &&
        SDL_SetRenderTarget(picture.renderer, picture.scaled) == 0) {
        SDL_RenderCopy(picture.renderer, picture.screen, nullptr, nullptr);
        SDL_SetRenderTarget(picture.renderer, nullptr);
        SDL_RenderClear(picture.renderer);
        SDL_RenderCopy(picture.renderer, picture.scaled, nullptr, &target);
    } else {
        SDL_RenderClear(picture.renderer);
        SDL_RenderCopy(picture.renderer, picture.screen, nullptr, &target);
    }
    SDL_RenderPresent(picture.renderer);
}

// Drawn in software: the picture is enlarged here, straight into the window's own pixels, which
// the display server takes as they are (no renderer pass over them).
void presentDirect(WindowPicture& picture, const std::uint8_t* videoMemory,
                   const std::uint32_t colours[256]) {
    SDL_Surface* surface = SDL_GetWindowSurface(picture.window);
    if (!surface) return;
    PictureRect place = picture.integerScaling ? integerPicture(surface->w, surface->h)
                                               : fitPicture(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (surface != picture.surface || surface->w != picture.surfaceWidth ||
        surface->h != picture.surfaceHeight) {
        // A new surface (the window changed size): its borders are black from now on.
        SDL_FillRect(surface, nullptr, 0);
        picture.surface = surface;
        picture.surfaceWidth = surface->w;
        picture.surfaceHeight = surface->h;
    }
    auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(place.y) * surface->pitch + place.x * 4;
    scalePicture(picture.scaler, videoMemory, colours, place.width, place.height, origin,
                 surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(picture.window);
}

}  // namespace

bool pictureOpen(WindowPicture& picture, std::string& reason) {
    int factor = placementFactor(picture.placement);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    picture.window =
        SDL_CreateWindow("Quorven", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * factor,
                         240 * factor, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (picture.window) watchWindow(picture.window);
    // Without a graphics card, straight into the window's pixels with no renderer made at all;
    // else a renderer, unless it turns out to draw in software after all.
    if (picture.window && drawsWithoutGraphicsCard(picture.window) && useWindowSurface(picture))
        picture.direct = true;
    if (picture.window && !picture.direct) {
        QuietStderr quiet;  // OpenGL drivers that are looked for and not there say so
        picture.renderer = SDL_CreateRenderer(picture.window, -1, rendererFlags(picture));
        if (picture.renderer && drawsInSoftware(picture.renderer)) {
            SDL_DestroyRenderer(picture.renderer);
            picture.renderer = nullptr;
            if (useWindowSurface(picture))
                picture.direct = true;
            else
                picture.renderer = SDL_CreateRenderer(picture.window, -1, rendererFlags(picture));
        }
    }
    if (picture.renderer && !picture.direct)
        picture.screen = SDL_CreateTexture(picture.renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, 320, 200);
    if (!picture.screen && !picture.direct) {
        reason = std::string("cannot open a window: ") + SDL_GetError();
        pictureClose(picture);
        return false;
    }
    SDL_SetWindowMinimumSize(picture.window, 320, 240);
    watchWindow(picture.window);
    placementRestore(picture.placement, picture.window);
    return true;
}

void pictureShow(WindowPicture& picture) {
    if (!picture.window || picture.shown) return;
    SDL_ShowWindow(picture.window);
    placementShown(picture.placement, picture.window);
    picture.shown = true;
}

void pictureHide(WindowPicture& picture) {
    if (!picture.window || !picture.shown) return;
    placementKeep(picture.placement);
    SDL_HideWindow(picture.window);
    picture.shown = false;
}

void pictureSetTitle(WindowPicture& picture, const std::string& title) {
    if (!picture.window || title == picture.title) return;
    picture.title = title;
    SDL_SetWindowTitle(picture.window, title.c_str());
}

void picturePresent(WindowPicture& picture, const std::uint8_t* videoMemory,
                    const std::uint8_t* dac) {
    if (!picture.shown) return;
    std::uint32_t colours[256];
    expandPalette(dac, colours);
    if (picture.direct)
        presentDirect(picture, videoMemory, colours);
    else
        presentRendered(picture, videoMemory, colours);
}

void pictureForget(WindowPicture& picture) {
    picture.window = nullptr;
    picture.renderer = nullptr;
    picture.screen = picture.scaled = nullptr;
    picture.direct = false;
    picture.surface = nullptr;
    picture.shown = false;
}

void pictureClose(WindowPicture& picture) {
    if (picture.shown) placementKeep(picture.placement);
    if (picture.scaled) SDL_DestroyTexture(picture.scaled);
    if (picture.screen) SDL_DestroyTexture(picture.screen);
    if (picture.renderer) SDL_DestroyRenderer(picture.renderer);
    if (picture.window) SDL_DestroyWindow(picture.window);
    pictureForget(picture);
}
