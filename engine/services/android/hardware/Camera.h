#pragma once
#include <memory>
#include <string>

namespace engine::android::hardware {

// The platform's camera as the bridge offers it, with the platform's names. Only its flash is
// modelled: setting the flash mode "torch" or "off" and applying the parameters drives the
// torch model. The device has one camera, number 0, which one holder at a time may open.
class Camera {
 public:
  // A copy of the camera's settings: changes take effect through setParameters.
  class Parameters {
   public:
    void setFlashMode(const std::string& mode);
    const std::string& getFlashMode() const { return _flashMode; }

   private:
    friend class Camera;
    std::string _flashMode = "off";
  };

  // The camera, or none when there is no such camera or it is already open.
  static std::shared_ptr<Camera> open(int cameraId);

  // Both throw std::logic_error after release(), as the platform does.
  Parameters getParameters();
  void setParameters(const Parameters& parameters);
  // Frees the camera, which puts the torch out. Later calls are errors; a second release is not.
  void release();

  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;
  // A dropped handle lets the camera go, as the platform's finalizer would.
  ~Camera();

 private:
  Camera() = default;
  void CheckOpen(const char* method) const;

  Parameters _parameters;
  bool _released = false;
};

}  // namespace engine::android::hardware
