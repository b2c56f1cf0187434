// Writes what a dialog with a few controls looks like to a picture in the test's own directory;
// the test itself checks only that the caption bar shows in the active colour.

#include "dialog_fixture.h"

#include "common/temp_dir.h"

#include <cstdio>

using namespace dlgtest;

TEST_F(DialogTest, RendersADialogToAPicture) {
  const gyrell::test::TempDir dir{"gyrell-dialog-render"};
  Run(NULL_HANDLE, {[&] {
                      CheckRadioButton(Dialog(), 20, 22, 21);
                      CheckDlgButton(Dialog(), 30, 1);
                      SetDlgItemText(Dialog(), 11, "Gyrell");
                      UpdateWindow(Dialog());
                    },
                    [&] {
                      const auto& s = win16::gdi::TheScreen();
                      if (FILE* f = std::fopen(dir.File("dialog_render.ppm").c_str(), "wb")) {
                        std::fprintf(f, "P6\n%d %d\n255\n", s.width, s.height);
                        for (uint8_t p : s.pixels) {
                          const PALETTEENTRY& e = s.palette[p];
                          std::fputc(e.peRed, f), std::fputc(e.peGreen, f), std::fputc(e.peBlue, f);
                        }
                        std::fclose(f);
                      }
                      RECT r;
                      GetWindowRect(Dialog(), &r);
                      const HDC screen = GetDC(NULL_HANDLE);
                      POINT client{0, 0};  // the caption bar ends where the client area begins
                      ClientToScreen(Dialog(), &client);
                      EXPECT_EQ(GetPixel(screen, r.left + 40, client.y - 6),
                                GetSysColor(COLOR_ACTIVECAPTION));
                      ReleaseDC(NULL_HANDLE, screen);
                      EndDialog(Dialog(), 0);
                    }});
}
