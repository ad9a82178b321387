// "Menu": the scene the race's exit, home and next-level buttons go to. Until
// the game's menus exist it is a title and one button back into a race (the
// stored "SceneToLoad" when it names a track, else the first track).
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kMenuSceneName = "Menu";
// Objects the tests reach by name: the button "RaceButton", the text "Title".
void BuildMenuPlaceholderScene(engine::Scene& scene);
// The race scene the button opens.
std::string MenuPlaceholderRaceScene();

}  // namespace content
