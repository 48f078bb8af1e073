// The reference a windowed game is measured against: an SDL2 window with an OpenGL 3.3 context of the
// game's size. Each frame is either a bare clear, or (--draw) a frame of the game's kind of work: into
// a 4x multisampled target with depth, 10,008 triangles in 48 draws covering the screen, a blended
// overlay over all of it, resolved to the window. Prints "first frame shown" once the first frame is
// swapped, then redraws at a fixed rate for as long as asked: what an idle menu costs at that rate.
//   bench_window_reference [--size WxH] [--fps N] [--seconds S] [--draw]
#include <SDL.h>
#include <glad/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

namespace {

struct Options {
  int width = 540;
  int height = 960;
  int fps = 5;
  double seconds = 0.0;
  bool draw = false;
};

constexpr int kBands = 48;
// Bands alternate between the two counts: 24 x 208 + 24 x 209 = 4,992 + 5,016 = 10,008. The
// constructor and Draw both index this by band % 2, which lets Draw find a band's vertices without
// stored offsets.
constexpr int kTrianglesPerBand[2] = {208, 209};  // 10,008 in all

// Some platforms resolve GL functions only while a context is current, so main passes this to glad
// after creating one.
GLADapiproc LoadGlFunction(const char* name) { return reinterpret_cast<GLADapiproc>(SDL_GL_GetProcAddress(name)); }

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// The game's kind of frame, drawn with the least GL that does it.
class Scene {
 public:
  // Needs a current context with its GL functions loaded. The program and vertex array stay bound
  // on return, and Draw relies on that: it binds only framebuffers.
  Scene(int width, int height) : width_(width), height_(height) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, "#version 330 core\nlayout(location=0) in vec2 p;void main(){gl_Position=vec4(p,0.5,1.0);}"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, "#version 330 core\nuniform vec4 c;out vec4 o;void main(){o=c;}"));
    glLinkProgram(program);
    glUseProgram(program);
    colour_ = glGetUniformLocation(program, "c");
    // Each band of the screen is a strip of triangles; the overlay is one more quad over everything.
    std::vector<float> points;
    for (int band = 0; band < kBands; ++band) {
      const float y0 = -1.0F + 2.0F * static_cast<float>(band) / kBands;
      const float y1 = -1.0F + 2.0F * static_cast<float>(band + 1) / kBands;
      const int triangles = kTrianglesPerBand[band % 2];
      for (int t = 0; t < triangles; ++t) {
        // t / 2 is the column and t % 2 the half of its rectangle: in a 209-triangle band, t = 5
        // is the upper-right half of column 2, from x = -1 + 2 * 2/105 to -1 + 2 * 3/105.
        const float x0 = -1.0F + 2.0F * static_cast<float>(t / 2) / static_cast<float>(triangles / 2 + 1);
        const float x1 = -1.0F + 2.0F * static_cast<float>(t / 2 + 1) / static_cast<float>(triangles / 2 + 1);
        const float strip[2][6] = {{x0, y0, x1, y0, x0, y1}, {x1, y0, x1, y1, x0, y1}};
        points.insert(points.end(), std::begin(strip[t % 2]), std::end(strip[t % 2]));
      }
    }
    const float overlay[12] = {-1, -1, 1, -1, -1, 1, 1, -1, 1, 1, -1, 1};
    // The overlay has to come last: Draw reaches it at vertex 10,008 * 3 = 30,024, where its
    // running offset stands after the bands.
    points.insert(points.end(), std::begin(overlay), std::end(overlay));
    GLuint vao = 0;
    GLuint vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(float)), points.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound above along with this layout, so Draw needs no
    // buffer binding.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    GLuint buffers[2] = {};
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    // Sample count matches the colour buffer's; if they differed, the framebuffer would be
    // incomplete and could not be drawn to.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &target_);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
  }

  void Draw(float shade) const {
    // The blit that ends each frame leaves the window as the draw target, so the offscreen one is
    // bound again here.
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(0, 0, width_, height_);
    glClearColor(0.1F, 0.2F, shade, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Blending is still on from the previous frame's overlay; turning it off keeps the bands plain
    // overwrites in later frames too.
    glDisable(GL_BLEND);
    GLint first = 0;
    for (int band = 0; band < kBands; ++band) {
      const int triangles = kTrianglesPerBand[band % 2];
      glUniform4f(colour_, 0.3F, static_cast<float>(band) / kBands, shade, 1.0F);
      glDrawArrays(GL_TRIANGLES, first, triangles * 3);
      // Follows the order in which the constructor stored the points: bands start at vertices 0,
      // 624, 1,251 and so on.
      first += triangles * 3;
    }
    // The shader puts everything at z = 0.5 and the default GL_LESS test rejects equal depth, so
    // with the test on the overlay would be lost wherever a band has drawn.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform4f(colour_, 1.0F, 1.0F, 1.0F, 0.25F);
    glDrawArrays(GL_TRIANGLES, first, 6);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Resolves the four samples of each pixel into one. A multisampled source needs rectangles of
    // equal size, so this blit cannot also scale.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }

 private:
  int width_;
  int height_;
  GLint colour_ = -1;
  GLuint target_ = 0;
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const char* flag = argv[i];
    if (std::strcmp(flag, "--help") == 0) {
      std::puts("bench_window_reference [--size WxH] [--fps N] [--seconds S] [--draw]\n"
                "Opens a GL window, presents one frame (printing \"first frame shown\"), then redraws at N frames a second\n"
                "for S seconds (default 0: exit after the first frame). A frame is a clear, or with --draw 10,008 triangles\n"
                "in 48 draws and a blended overlay into a 4x multisampled target, resolved to the window.");
      std::exit(0);
    }
    if (std::strcmp(flag, "--draw") == 0) {
      options.draw = true;
      continue;
    }
    // The remaining flags take a value: a trailing one without it is dropped, and an unknown flag
    // swallows the argument after it.
    if (i + 1 >= argc) break;
    const char* value = argv[++i];
    // A partial match sets only what was read: "800" gives 800 x 960.
    if (std::strcmp(flag, "--size") == 0) std::sscanf(value, "%dx%d", &options.width, &options.height);
    // Held to at least 1 because main divides by it; text that is no number reads as 0 and also
    // becomes 1.
    if (std::strcmp(flag, "--fps") == 0) options.fps = std::max(1, std::atoi(value));
    if (std::strcmp(flag, "--seconds") == 0) options.seconds = std::atof(value);
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = Parse(argc, argv);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
    return 1;
  }
  // These attributes have to be set before the window is created, as they decide its pixel format
  // and context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Shrunk to fit the display as the game's window is, so both draw the same number of pixels.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && options.height > usable.h) {
    // Only excess height triggers this, but width limits the scale too. On a usable 1440 x 875,
    // 540 x 960 gets min(2.67, 831.25 / 960 = 0.866) and becomes 467 x 831.
    const float scale = std::min(static_cast<float>(usable.w) / static_cast<float>(options.width),
                                 static_cast<float>(usable.h) * 0.95F / static_cast<float>(options.height));
    options.width = static_cast<int>(static_cast<float>(options.width) * scale);
    options.height = static_cast<int>(static_cast<float>(options.height) * scale);
  }
  SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                        SDL_WINDOW_OPENGL);
  // Skipping the context call when there is no window keeps SDL_GetError on the window's own
  // failure.
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    std::fprintf(stderr, "no GL window: %s\n", SDL_GetError());
    return 1;
  }
  // Swaps do not wait for the display's refresh, so the sleep in the loop below sets the pace.
  SDL_GL_SetSwapInterval(0);
  if (gladLoadGL(LoadGlFunction) == 0) {
    std::fprintf(stderr, "no GL functions\n");
    return 1;
  }
  std::optional<Scene> scene;
  if (options.draw) scene.emplace(options.width, options.height);
  const auto frame = [&](float shade) {
    SDL_Event event;
    // Events are drained and dropped so the queue does not fill; the run ends by time alone.
    while (SDL_PollEvent(&event) != 0) {
    }
    if (scene) {
      scene->Draw(shade);
    } else {
      glClearColor(0.1F, 0.2F, shade, 1.0F);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    SDL_GL_SwapWindow(window);
  };
  frame(0.3F);
  std::fprintf(stderr, "first frame shown\n");
  std::fflush(stderr);
  const auto period = std::chrono::microseconds(1'000'000 / options.fps);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.seconds);
  auto next = std::chrono::steady_clock::now();
  for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
    frame(0.3F + 0.1F * static_cast<float>(n % 2));
    // Advancing a fixed schedule, not sleeping a whole period, keeps drawing time out of the
    // interval: at 5 fps a 30 ms frame sleeps about 170 ms. After a late frame the sleeps return
    // at once until the schedule is caught up.
    next += period;
    std::this_thread::sleep_until(next);
  }
  // Scene has no destructor making GL calls, so it may outlive the context, which takes its
  // objects with it.
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
