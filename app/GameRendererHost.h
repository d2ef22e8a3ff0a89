// The renderer's host in the game: the game's main window, its screens and
// its cursor.
#pragma once

class RendererHost;

// The one host of the game's renderer.
RendererHost* GameRendererHostInstance();
