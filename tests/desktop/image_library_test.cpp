// SDL_image is opened when first needed: what it resolves, and what a run is told
// when it is not there.
#ifdef VELMIRA_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/image_library.h"

namespace vel::desktop {
namespace {

TEST(ImageLibrary, TheGamesLibraryHasEveryFunctionAndAMissingOneSaysWhichFileFailed) {
  std::string error;
  const ImageLibrary* img = Images(error);
  ASSERT_NE(img, nullptr) << error;
  EXPECT_EQ(Images(error), img) << "opened once";
  for (bool resolved : {img->Load != nullptr, img->LoadPNG_RW != nullptr, img->LoadJPG_RW != nullptr,
                        img->LoadSizedSVG_RW != nullptr, img->SaveJPG != nullptr, img->SaveJPG_RW != nullptr,
                        img->Init != nullptr, img->Quit != nullptr})
    EXPECT_TRUE(resolved);

  ImageLibrary none;
  error.clear();
  EXPECT_FALSE(OpenImageLibrary("libvelmira-no-such-image-library.so.0", none, error));
  EXPECT_NE(error.find("libvelmira-no-such-image-library.so.0 did not load"), std::string::npos) << error;
  EXPECT_EQ(none.Load, nullptr);
  // A library that loads but is not SDL_image (libm has none of its functions).
  error.clear();
  EXPECT_FALSE(OpenImageLibrary("libm.so.6", none, error));
  EXPECT_NE(error.find("no IMG_Load"), std::string::npos) << error;
}

}  // namespace
}  // namespace vel::desktop
#endif
