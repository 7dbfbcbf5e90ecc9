#pragma once
// A font by face name and size in points. Faces resolve through fontconfig when drawn ("Times New
// Roman" to a metric-compatible serif, "Helv" to the system sans face); every face scales, so the
// fixed-pitch and vector-only wishes need no matching and are accepted as given.
#include "platform/core/IString.h"
#include "platform/core/PresSpace.h"

class IFont {
public:
    IFont(const IString& face, int points, bool fixedPitchOnly = false, bool vectorOnly = false,
          const IPresSpaceHandle& device = {});

    const IString& name() const { return face_; }
    int pointSize() const { return points_; }

    // Selects the font into the presentation space, which keeps using it after this object is gone.
    void beginUsingFont(const IPresSpaceHandle& hps) const;

private:
    IString face_;
    int points_;
};
