// How the garage's parts reach the home scene around them through its context: the stores, the
// dialogs, the interface click and the main menu. Each is done without when the context lacks it.
#pragma once
#include <functional>
#include <string>

#include "game/frontend/HomeContext.h"

namespace vq {

class MainMenu;

namespace garage {

GarageStore* Store(const Ref<HomeContext>& ctx);
/// A message that stays until closed.
void Message(const Ref<HomeContext>& ctx, const std::string& msg);
void Confirm(const Ref<HomeContext>& ctx, const std::string& title, const std::string& msg, std::function<void()> onYes);
void Click(const Ref<HomeContext>& ctx);
MainMenu* Menu(const Ref<HomeContext>& ctx);
BikeSelect* Selector(const Ref<HomeContext>& ctx);
/// The selected bike's id (-1 without a selector) and whether the player owns it.
int SelectedBike(const Ref<HomeContext>& ctx);
bool SelectedOwned(const Ref<HomeContext>& ctx);

}  // namespace garage
}  // namespace vq
