// Connects the text drawer's icon sheets to the texture list: installs the loader through which
// LoadUserIcon and the shared sheets get their pictures (unshared grid textures, LoadGridTexture).
#pragma once

// Call once at start, before the first LoadUserIcon.
void InstallUserIconTextureLoader();
