/*
 * Looks up the home scene's parts and services through the context on each call, keeping nothing.
 * A missing link gives null, -1 or false, or makes the call do nothing, so callers need to check
 * only the pointers they get back.
 */
#include "game/garage/GarageHome.h"

#include "game/frontend/MainMenu.h"
#include "game/garage/BikeSelect.h"

namespace vq::garage {

GarageStore* Store(const Ref<HomeContext>& ctx) { return ServiceOf(ctx, &HomeContext::garageStore); }

void Message(const Ref<HomeContext>& ctx, const std::string& msg) {
  if (HomeDialogs* d = ServiceOf(ctx, &HomeContext::dialogs)) d->ShowMsgDialog(msg, 0);
}

// Without dialogs onYes is dropped and never run, so the action waiting for the yes does not
// happen.
void Confirm(const Ref<HomeContext>& ctx, const std::string& title, const std::string& msg, std::function<void()> onYes) {
  if (HomeDialogs* d = ServiceOf(ctx, &HomeContext::dialogs)) d->ShowConfirmDialog(title, msg, std::move(onYes));
}

void Click(const Ref<HomeContext>& ctx) {
  if (const HomeContext* c = ctx.get()) c->PlayButton();
}

MainMenu* Menu(const Ref<HomeContext>& ctx) {
  const HomeContext* c = ctx.get();
  return c ? c->mainMenu.get() : nullptr;
}

BikeSelect* Selector(const Ref<HomeContext>& ctx) {
  const HomeContext* c = ctx.get();
  return c ? c->bikeSelect.get() : nullptr;
}

// The id is also -1 while the selector has not yet made its first choice.
int SelectedBike(const Ref<HomeContext>& ctx) {
  const BikeSelect* s = Selector(ctx);
  return s ? s->SelectedBikeId() : -1;
}

bool SelectedOwned(const Ref<HomeContext>& ctx) {
  const GarageStore* store = Store(ctx);
  return store && store->hasBike(SelectedBike(ctx));
}

}  // namespace vq::garage
