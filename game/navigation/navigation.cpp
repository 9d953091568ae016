/*
 * Ties the navigation classes to the text names under which the engine knows them. Each Register
 * call names one behaviour class, and the Op calls chained to it name the methods that can be
 * reached by text. The names are plain strings that the compiler does not compare with the method
 * names, so renaming a method leaves its string as it was. Any text that refers to an operation
 * has to match the string given here exactly, including odd spellings.
 */
#include "game/navigation/navigation.h"

#include "game/navigation/flying_star.h"
#include "game/navigation/loading.h"
#include "game/navigation/main_menu.h"
#include "game/navigation/main_selection.h"
#include "game/navigation/rating.h"
#include "game/navigation/scene_glue.h"
#include "game/navigation/selection_scene.h"
#include "game/navigation/splash.h"

namespace vel::game {

void RegisterNavigationBehaviours(Registry& r) {
  // HideBan is also the text that Splashoading::Start hands to Invoke, so the two strings must
  // stay equal. StartGame and LoadingFill are two names for one action, since LoadingFill just
  // calls StartGame.
  r.Register<Splashoading>("Splashoading")
      .Op<&Splashoading::HideBan>("HideBan")
      .Op<&Splashoading::StartGame>("StartGame")
      .Op<&Splashoading::LoadingFill>("LoadingFill");
  r.Register<SplashAnmation>("SplashAnmation").Op<&SplashAnmation::AnimationEnd>("AnimationEnd");
  r.Register<LoadingHandeler_Vek>("LoadingHandeler_Vek")
      .Op<&LoadingHandeler_Vek::PreLoadScene>("PreLoadScene")
      .Op<&LoadingHandeler_Vek::LoadNextScene>("LoadNextScene")
      .Op<&LoadingHandeler_Vek::CallToNextScene>("CallToNextScene")
      .Op<&LoadingHandeler_Vek::DeleteExtraAsset>("DeleteExtraAsset");
  r.Register<Dont_Destroy>("Dont_Destroy")
      .Op<&Dont_Destroy::SetOrder>("SetOrder")
      .Op<&Dont_Destroy::SetOrderAfter>("SetOrderAfter");
  // Start and Update are left out here and in the other entries: they are virtual overrides of
  // Behaviour, not operations looked up by name.
  r.Register<MainMenu>("MainMenu")
      .Op<&MainMenu::Play>("Play")
      .Op<&MainMenu::SoundOnOff>("SoundOnOff")
      .Op<&MainMenu::PrivacyClick>("PrivacyClick")
      .Op<&MainMenu::AcceptPrivacy>("AcceptPrivacy")
      .Op<&MainMenu::VisitSite>("VisitSite")
      .Op<&MainMenu::YesExit>("YesExit")
      .Op<&MainMenu::NoExit>("NoExit")
      .Op<&MainMenu::YesRateApp>("YesRateApp")
      .Op<&MainMenu::MoreGm>("MoreGm")
      .Op<&MainMenu::SoundsPlay>("SoundsPlay");
  // Has no operations because its whole work is done in OnEnable, which refreshes the sound icon.
  r.Register<SettingPanel>("SettingPanel");
  r.Register<PrivacyPanel_Vek>("PrivacyPanel_Vek")
      .Op<&PrivacyPanel_Vek::VisitWebsite>("VisitWebsite")
      .Op<&PrivacyPanel_Vek::AcceptOurPrivacyPolicy>("AcceptOurPrivacyPolicy");
  r.Register<MainMenuButtons_Vek>("MainMenuButtons_Vek")
      .Op<&MainMenuButtons_Vek::ClosePanel>("ClosePanel")
      .Op<&MainMenuButtons_Vek::CloseGDPRPanel>("CloseGDPRPanel")
      .Op<&MainMenuButtons_Vek::ExitApplication>("ExitApplication")
      .Op<&MainMenuButtons_Vek::MoreGames>("MoreGames")
      .Op<&MainMenuButtons_Vek::RateUsLink>("RateUsLink")
      .Op<&MainMenuButtons_Vek::PrivacyPolicyLink>("PrivacyPolicyLink");
  r.Register<PopupHandler_Vek>("PopupHandler_Vek").Op<&PopupHandler_Vek::RateUs>("RateUs");
  // Pop is bound although it is no tap handler: RateUsCheckObj::Start schedules it by this name to
  // run after 3 seconds. CrossRAteUSClick forwards to PostClick, so closing the card and posting
  // end the same way.
  r.Register<RateUsCheckObj>("RateUsCheckObj")
      .Op<&RateUsCheckObj::StarClick>("StarClick")
      .Op<&RateUsCheckObj::PostClick>("PostClick")
      .Op<&RateUsCheckObj::CrossRAteUSClick>("CrossRAteUSClick")
      .Op<&RateUsCheckObj::Pop>("Pop");
  r.Register<star_gotopos>("star_gotopos")
      .Op<&star_gotopos::star_press>("star_press")
      .Op<&star_gotopos::flyingstar_press>("flyingstar_press")
      .Op<&star_gotopos::enable>("enable")
      .Op<&star_gotopos::stop>("stop")
      .Op<&star_gotopos::stop_p>("stop_p")
      .Op<&star_gotopos::w8fornewstar>("w8fornewstar")
      .Op<&star_gotopos::counterzero>("counterzero");
  r.Register<flying_star>("flying_star").Op<&flying_star::strt>("strt").Op<&flying_star::stop>("stop");
  r.Register<moveobj>("moveobj");
  r.Register<startanim>("startanim").Op<&startanim::CallDescriptionPanelCross>("CallDescriptionPanelCross");
  r.Register<PanelSwitch>("PanelSwitch").Op<&PanelSwitch::Show>("Show").Op<&PanelSwitch::Hide>("Hide");
  // OpenScene takes the scene name as its argument, so one class serves any number of buttons with
  // different targets.
  r.Register<SceneOpener>("SceneOpener").Op<&SceneOpener::OpenScene>("OpenScene");
  // SceneSelection takes the mode number as its argument, 1 or 2. VisitSite and VistSite are
  // separate operations that open the same privacy address; VistSite also plays the click sound.
  r.Register<MainSelection>("MainSelection")
      .Op<&MainSelection::SceneSelection>("SceneSelection")
      .Op<&MainSelection::MultiLocked>("MultiLocked")
      .Op<&MainSelection::LoadButton>("LoadButton")
      .Op<&MainSelection::Home>("Home")
      .Op<&MainSelection::soundsclick>("soundsclick")
      .Op<&MainSelection::YesRateApp>("YesRateApp")
      .Op<&MainSelection::VisitSite>("VisitSite")
      .Op<&MainSelection::VistSite>("VistSite")
      .Op<&MainSelection::MoreGames>("MoreGames")
      .Op<&MainSelection::SoundsPlay>("SoundsPlay");
  // CrossFull, Crosshalf and CrossRate stand for the private Cross with the fixed indexes 0, 1 and
  // 2, so the order of the PopUps list decides which panel each one closes.
  r.Register<SelectionScene>("SelectionScene")
      .Op<&SelectionScene::EventSelection>("EventSelection")
      .Op<&SelectionScene::EventName>("EventName")
      .Op<&SelectionScene::Home>("Home")
      .Op<&SelectionScene::MultiSelection>("MultiSelection")
      .Op<&SelectionScene::LeftClick>("LeftClick")
      .Op<&SelectionScene::RightClick>("RightClick")
      .Op<&SelectionScene::CrossFull>("CrossFull")
      .Op<&SelectionScene::Crosshalf>("Crosshalf")
      .Op<&SelectionScene::CrossRate>("CrossRate")
      .Op<&SelectionScene::YesRateApp>("YesRateApp")
      .Op<&SelectionScene::UnlockItemsPurchased>("UnlockItemsPurchased")
      .Op<&SelectionScene::SoundsPlay>("SoundsPlay");
}

}  // namespace vel::game
