#include "win16/host/sdl/gl_presenter.h"

// Declared for their types only: every function is called through a pointer loaded at run time.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace win16::host {
namespace {

// The palette goes up as it is, one RGBA texel an entry; the fourth byte (peFlags) is not drawn.
static_assert(sizeof(PALETTEENTRY) == 4 && offsetof(PALETTEENTRY, peRed) == 0 &&
              offsetof(PALETTEENTRY, peGreen) == 1 && offsetof(PALETTEENTRY, peBlue) == 2);

// The GL entry points the presenter calls, each loaded from the current context by its name.
// clang-format off
#define PRESENTER_GL_FUNCTIONS(F)                                                               \
  F(glActiveTexture) F(glAttachShader) F(glBindAttribLocation) F(glBindTexture) F(glClear)      \
  F(glClearColor) F(glCompileShader) F(glCreateProgram) F(glCreateShader) F(glDeleteProgram)    \
  F(glDeleteShader) F(glDeleteTextures) F(glDrawArrays) F(glEnableVertexAttribArray)            \
  F(glGenTextures) F(glGetError) F(glGetIntegerv) F(glGetProgramInfoLog) F(glGetProgramiv)     \
  F(glGetShaderInfoLog) F(glGetShaderiv) F(glGetString) F(glGetUniformLocation)                 \
  F(glLinkProgram) F(glPixelStorei) F(glShaderSource) F(glTexImage2D) F(glTexParameteri)        \
  F(glTexSubImage2D) F(glUniform1i) F(glUniform2f) F(glUseProgram) F(glVertexAttribPointer)     \
  F(glViewport)
// clang-format on

template <typename Function>
bool LoadGl(Function& function, const char* name) {
  function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
  return function != nullptr;
}

struct Gl {
#define PRESENTER_GL_MEMBER(name) decltype(&::name) name = nullptr;
  PRESENTER_GL_FUNCTIONS(PRESENTER_GL_MEMBER)
#undef PRESENTER_GL_MEMBER

  // Every entry point of the current context; failed, naming the first one missing, if not.
  Done Load() {
#define PRESENTER_GL_LOAD(name) \
  if (!LoadGl(name, #name)) return Problem::Failed("the OpenGL context has no " #name);
    PRESENTER_GL_FUNCTIONS(PRESENTER_GL_LOAD)
#undef PRESENTER_GL_LOAD
    return {};
  }
};

// The corners of the quad, across and down it: a strip of two triangles.
constexpr GLfloat kCorners[] = {0, 0, 1, 0, 0, 1, 1, 1};
constexpr GLuint kCornerAttribute = 0;

// The quad covers `quad` of clip space (2 x 2) from its top left; the screen's rows run down.
constexpr const char* kVertexShader = R"(
attribute vec2 corner;
uniform vec2 quad;
varying vec2 at;
void main() {
  at = corner;
  gl_Position = vec4(-1.0 + corner.x * quad.x, 1.0 - corner.y * quad.y, 0.0, 1.0);
}
)";

// An index texel holds i / 255; the palette's texel i has its centre at (i + 0.5) / 256.
constexpr const char* kFragmentShader = R"(
uniform sampler2D screen;
uniform sampler2D palette;
varying vec2 at;
void main() {
  float index = texture2D(screen, at).r;
  vec3 colour = texture2D(palette, vec2(index * (255.0 / 256.0) + 0.5 / 256.0, 0.5)).rgb;
  gl_FragColor = vec4(colour, 1.0);
}
)";

constexpr const char* kDesktopHeader = "#version 120\n";
constexpr const char* kEsVertexHeader = "#version 100\n";
constexpr const char* kEsFragmentHeader =
    "#version 100\n"
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n"
    "#else\nprecision mediump float;\n#endif\n";

struct Context {
  SDL_GLContext context;
  bool es;
};

// What every window of this presentation asks of its pixels: colour only, double-buffered.  SDL
// picks the X visual by them, so they are set before any window is made.
void AskForBuffers() {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// Desktop OpenGL 2.1 first, OpenGL ES 2.0 second; made current on `window`.
Outcome<Context> CreateContext(SDL_Window* window) {
  struct Kind {
    int profile, major, minor;
    bool es;
  };
  constexpr Kind kKinds[] = {{0, 2, 1, false}, {SDL_GL_CONTEXT_PROFILE_ES, 2, 0, true}};
  std::string errors;
  for (const Kind& kind : kKinds) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) return Context{context, kind.es};
    errors += std::string(errors.empty() ? "" : "; ") + SDL_GetError();
  }
  return Problem::Failed("no OpenGL 2.1 or OpenGL ES 2.0 context can be made: " + errors);
}

// Mesa's renderers that draw on the CPU.
bool DrawsInSoftware(std::string renderer) {
  std::transform(renderer.begin(), renderer.end(), renderer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (renderer.find(name) != std::string::npos) return true;
  }
  return false;
}

void Prepare() {
  // Pixels of true colour show right whichever colormap is installed; SDL would otherwise ask
  // GLX for a DirectColor visual first.
  setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
}

// A context on a hidden window of one pixel tells the renderer, and that a context can be made.
Done Usable(bool named) {
  AskForBuffers();
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) {
    return Problem::Failed(std::string("no OpenGL window can be made: ") + SDL_GetError());
  }
  Outcome<Context> context = CreateContext(probe);
  std::string renderer;
  if (context) {
    decltype(&::glGetString) getString = nullptr;
    if (LoadGl(getString, "glGetString")) {
      const GLubyte* name = getString(GL_RENDERER);
      if (name) renderer = reinterpret_cast<const char*>(name);
    }
    SDL_GL_DeleteContext(context->context);
  }
  SDL_DestroyWindow(probe);
  if (!context) return context.problem();
  // Drawing in software costs more than converting the pixels on the CPU directly: it is no
  // failure, only not this display's choice, so the next is taken without a word.
  if (!named && DrawsInSoftware(renderer)) return Problem::Absent();
  return {};
}

class GlPresenter final : public Presenter {
 public:
  GlPresenter(SDL_Window* window, SDL_GLContext context, int scale)
      : window_(window), context_(context), scale_(scale) {}
  ~GlPresenter() override;
  Done Build(bool es);
  bool Present(const ScreenChanges& frame, bool all) override;
  void Refresh() override { Draw(); }

 private:
  Outcome<GLuint> Compile(GLenum kind, const char* header, const char* source);
  void Draw();

  SDL_Window* window_;
  SDL_GLContext context_;
  int scale_;
  Gl gl_;
  GLuint program_ = 0;
  GLuint screen_ = 0;   // unit 0: the indices, one byte a texel
  GLuint palette_ = 0;  // unit 1: 256 x 1 colours
  GLint quadUniform_ = -1;
  int width_ = 0, height_ = 0;  // the screen texture's size; 0 until the first present
};

GlPresenter::~GlPresenter() {
  SDL_GL_MakeCurrent(window_, context_);
  if (gl_.glDeleteProgram && program_) gl_.glDeleteProgram(program_);
  for (GLuint* texture : {&screen_, &palette_}) {
    if (gl_.glDeleteTextures && *texture) gl_.glDeleteTextures(1, texture);
  }
  SDL_GL_DeleteContext(context_);
}

Outcome<GLuint> GlPresenter::Compile(GLenum kind, const char* header, const char* source) {
  const GLuint shader = gl_.glCreateShader(kind);
  const char* parts[] = {header, source};
  gl_.glShaderSource(shader, 2, parts, nullptr);
  gl_.glCompileShader(shader);
  GLint compiled = GL_FALSE;
  gl_.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  char log[1024] = "";
  gl_.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  gl_.glDeleteShader(shader);
  return Problem::Failed(std::string("the ") + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                         " shader does not compile: " + log);
}

Done GlPresenter::Build(bool es) {
  if (Done loaded = gl_.Load(); !loaded) return loaded;
  int w, h;
  SDL_GetWindowSize(window_, &w, &h);
  GLint largest = 0;
  gl_.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (w / scale_ > largest || h / scale_ > largest) {
    return Problem::Failed(
        "the screen of " + std::to_string(w / scale_) + " x " + std::to_string(h / scale_) +
        " is larger than OpenGL's largest texture here (" + std::to_string(largest) + ")");
  }

  const Outcome<GLuint> vertex =
      Compile(GL_VERTEX_SHADER, es ? kEsVertexHeader : kDesktopHeader, kVertexShader);
  if (!vertex) return vertex.problem();
  const Outcome<GLuint> fragment =
      Compile(GL_FRAGMENT_SHADER, es ? kEsFragmentHeader : kDesktopHeader, kFragmentShader);
  if (!fragment) {
    gl_.glDeleteShader(*vertex);
    return fragment.problem();
  }
  program_ = gl_.glCreateProgram();
  gl_.glAttachShader(program_, *vertex);
  gl_.glAttachShader(program_, *fragment);
  gl_.glBindAttribLocation(program_, kCornerAttribute, "corner");
  gl_.glLinkProgram(program_);
  gl_.glDeleteShader(*vertex);  // they go with the program
  gl_.glDeleteShader(*fragment);
  GLint linked = GL_FALSE;
  gl_.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = "";
    gl_.glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    return Problem::Failed(std::string("the shaders do not link: ") + log);
  }
  gl_.glUseProgram(program_);
  gl_.glUniform1i(gl_.glGetUniformLocation(program_, "screen"), 0);
  gl_.glUniform1i(gl_.glGetUniformLocation(program_, "palette"), 1);
  quadUniform_ = gl_.glGetUniformLocation(program_, "quad");
  gl_.glVertexAttribPointer(kCornerAttribute, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
  gl_.glEnableVertexAttribArray(kCornerAttribute);

  // Every texel is looked up exactly: no filtering, no wrapping, rows of any length.
  gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int unit = 0;
  for (GLuint* texture : {&screen_, &palette_}) {
    gl_.glActiveTexture(GL_TEXTURE0 + unit++);
    gl_.glGenTextures(1, texture);
    gl_.glBindTexture(GL_TEXTURE_2D, *texture);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_.glClearColor(0, 0, 0, 1);

  // The saver paces its own frames; a swap waits for no refresh of the monitor.
  SDL_GL_SetSwapInterval(0);
  return {};
}

bool GlPresenter::Present(const ScreenChanges& frame, bool all) {
  const gdi::Screen& screen = frame.screen;
  bool changed = all || frame.paletteChanged;
  if (all || frame.paletteChanged) {
    gl_.glActiveTexture(GL_TEXTURE1);
    gl_.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        screen.palette.data());
  }
  gl_.glActiveTexture(GL_TEXTURE0);
  if (all || screen.width != width_ || screen.height != height_) {
    width_ = screen.width;
    height_ = screen.height;
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width_, height_, 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, screen.pixels.data());
    bool outOfMemory = false;
    for (GLenum error; (error = gl_.glGetError()) != GL_NO_ERROR;) {
      outOfMemory |= error == GL_OUT_OF_MEMORY;
    }
    if (outOfMemory) {
      SDL_SetError("OpenGL has no memory for a texture of %d x %d", width_, height_);
      return false;
    }
    // The viewport is the whole window, in its pixels; the quad covers the screen's part of it.
    int w, h;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    gl_.glViewport(0, 0, w, h);
    gl_.glUniform2f(quadUniform_, 2.0f * float(width_ * scale_) / float(w),
                    2.0f * float(height_ * scale_) / float(h));
    changed = true;
  } else if (const RECT& c = frame.changed; c.left < c.right && c.top < c.bottom) {
    // Whole rows, so that they go up straight from the screen's memory.
    const INT top = std::clamp<INT>(c.top, 0, height_);
    const INT bottom = std::clamp<INT>(c.bottom, top, height_);
    if (top < bottom) {
      gl_.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, width_, bottom - top, GL_LUMINANCE,
                          GL_UNSIGNED_BYTE,
                          screen.pixels.data() + static_cast<size_t>(top) * width_);
      changed = true;
    }
  }
  if (changed) Draw();
  return true;
}

void GlPresenter::Draw() {
  gl_.glClear(GL_COLOR_BUFFER_BIT);
  gl_.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  SDL_GL_SwapWindow(window_);
}

Outcome<std::unique_ptr<Presenter>> Make(SDL_Window* window, SdlX11*, int scale) {
  Outcome<Context> context = CreateContext(window);
  if (!context) return context.problem();
  auto presenter = std::make_unique<GlPresenter>(window, context->context, scale);
  if (Done built = presenter->Build(context->es); !built) return built.problem();
  return presenter;
}

}  // namespace

const Presentation kGlPresentation{
    .prepare = Prepare, .usable = Usable, .windowFlags = SDL_WINDOW_OPENGL, .make = Make};

}  // namespace win16::host
