/*
 * Loads the stored race choices, passing each field's declared value as the default, so a key that
 * was never stored leaves its field unchanged.
 */
#include "game/race/RaceChoices.h"

#include "platform/services/Prefs.h"

namespace vq {

RaceChoices RaceChoices::FromPrefs() {
  RaceChoices c;
  c.mode = Prefs::GetInt("single_play_mode", c.mode);
  c.way = Prefs::GetInt("single_way_mode", c.way);
  c.scene = Prefs::GetInt("single_play_scene", c.scene);
  c.weather = Prefs::GetInt("last_select_weather", c.weather);
  c.bike = Prefs::GetInt("SelectedBikeId", c.bike);
  c.racer = Prefs::GetInt("SelectedRacerId", c.racer);
  return c;
}

}  // namespace vq
