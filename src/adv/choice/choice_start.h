// Joins the choices and script menus to the scenario: their script operations (`_select`,
// `_param`, `_Message`, the menu settings and the link commands), the menu and link services, the
// default frame pictures and font of the script menus, and their part of the game reset.
#pragma once

class LinkLayers;
class LinkChoice;

void FillChoiceOperations();
void StartChoices();
// The game reset's part: no select menus, script menus or links, the decisions of the page cleared.
void ResetChoices();
// The layers that links are made of (null: none); the layer list puts its own in place.
void SetLinkLayers(LinkLayers* layers);
LinkChoice& Links();
