// The simulator's vessel interface. VESSEL is the handle-holding interface
// through which a module defines and queries its vessel; it has no virtual
// operations. VESSEL2 and VESSEL3 declare the callbacks the simulator makes,
// in the order of its callback table; every default is exported by the
// simulator. No class here has a virtual destructor.
//
// The simulator calls every callback on its simulation thread, one call at a
// time across all vessels, between the vessel's ovcInit and ovcExit; the
// first is clbkDefineClass. A pointer it passes is valid during the call only
// and stays the simulator's, unless its comment says otherwise.
#pragma once

#include "host/sketchpad.h"
#include "host/types.h"

// The simulator's side of one vessel; a module's class derives from VESSEL3.
class OAPIFUNC VESSEL {
 public:
  // Binds the interface to the vessel ovcInit was given, with ovcInit's
  // flight model; tells the simulator nothing else.
  VESSEL(VesselHandle vessel, int flight_model);

  // The vessel's handle, as ovcInit got it.
  VesselHandle GetHandle() const;

  // The vessel's size, its mean radius: metres.
  void SetSize(double size) const;
  // The vessel's mass without what it carries: kilograms; at class setup and
  // at any time after (the ring sets it every step).
  void SetEmptyMass(double mass) const;
  // The principal moments of inertia per unit mass about x, y and z: m².
  void SetPMI(const VECTOR3& pmi) const;
  // The cross sections seen along x, y and z: m².
  void SetCrossSections(const VECTOR3& cross_sections) const;
  // Drag coefficients (no unit) for flow along +z, along -z, along x and
  // along y.
  void SetCW(double z_positive, double z_negative, double x, double y) const;
  // Drag against rotation about x, y and z (no unit).
  void SetRotDrag(const VECTOR3& rot_drag) const;
  // The count points where the vessel touches the ground; the simulator reads
  // the records during the call and keeps its own copy.
  void SetTouchdownPoints(const TOUCHDOWNVTX* points, unsigned long count) const;
  // Where the cockpit camera sits: metres in the vessel's frame.
  void SetCameraOffset(const VECTOR3& offset) const;
  // Adds the named mesh (a path in the simulator's mesh folder, without an
  // extension) at offset, metres, or null for none; both are read during the
  // call. Gives the mesh's index among the vessel's meshes, from 0.
  unsigned int AddMesh(const char* name, const VECTOR3* offset) const;
  // When the mesh of the index AddMesh gave shows: MESHVIS_ bits.
  void SetMeshVisibilityMode(unsigned int mesh, unsigned short mode) const;
  // Defines an airfoil: its orientation, the point where its force acts
  // (metres), its coefficient function and that function's context, its chord
  // (m), area (m²) and aspect ratio. The simulator keeps the function and the
  // context and calls the function while the vessel exists. Gives the
  // airfoil's handle, the simulator's.
  AirfoilHandle CreateAirfoil3(AIRFOIL_ORIENTATION orientation, const VECTOR3& reference,
                               AirfoilCoeffFunc coefficients, void* context, double chord,
                               double area, double aspect_ratio) const;

  // Creates an attachment point: one to hang from a parent (to_parent) or one
  // to hold a child; its position (metres), direction and rotation (unit
  // vectors); its id, copied during the call; and whether it holds loosely.
  // Gives its handle, the simulator's, valid while the vessel exists.
  AttachmentHandle CreateAttachment(bool to_parent, const VECTOR3& position,
                                    const VECTOR3& direction, const VECTOR3& rotation,
                                    const char* id, bool loose) const;
  // The vessel attached at the point, or null when it holds none.
  VesselHandle GetAttachmentStatus(AttachmentHandle attachment) const;
  // Releases the vessel on the point at velocity (m/s); true when one was
  // released, false when the point held none.
  bool DetachChild(AttachmentHandle attachment, double velocity) const;

  // From clbkLoadState only: hands the simulator a line of the block that the
  // module does not read itself, as it came, with clbkLoadState's status.
  void ParseScenarioLineEx(char* line, void* status) const;

 private:
  VesselHandle vessel_;  // the simulator's vessel
  int flight_model_;     // as ovcInit got it
};

// The callbacks of the first generation, in the order of the callback table.
class OAPIFUNC VESSEL2 : public VESSEL {
 public:
  // As VESSEL's.
  VESSEL2(VesselHandle vessel, int flight_model);

  // Class setup: right after ovcInit, before any other callback; the vessel
  // defines itself here. The simulator calls it once, but a second call on
  // the same instance defines everything anew (the new handles and a fresh
  // selection replace the old). config is the simulator's; not to be read.
  virtual void clbkDefineClass(void* config);
  // When the simulator saves a scenario: writes the vessel's block with
  // oapiWriteScenario_string. The default writes the simulator's own lines;
  // an override that adds lines calls it first.
  virtual void clbkSaveState(void* scenario);
  // When the vessel comes from a scenario, right after class setup: reads the
  // block with oapiReadScenario_nextline and hands every line it does not
  // read itself to ParseScenarioLineEx with status. The default hands on all.
  virtual void clbkLoadState(void* scenario, void* status);
  // When the vessel is created from a state the simulator holds in place of a
  // scenario block; the default takes it.
  virtual void clbkSetStateEx(const void* status);
  // Once every vessel of the scenario exists, after the vessel's state is
  // loaded.
  virtual void clbkPostCreation();
  // When the input focus moves to or from the vessel: got_focus, then the
  // interfaces of the vessels that gain and lose it.
  virtual void clbkFocusChanged(bool got_focus, void* new_focus, void* old_focus);
  // Every time step, before the simulator moves the vessels: simulation time,
  // the step's length and the modified Julian date, in the simulator's units.
  virtual void clbkStepBegin(double sim_time, double sim_step, double mjd);
  // Every time step, after the simulator moved the vessels; as clbkStepBegin.
  virtual void clbkStepEnd(double sim_time, double sim_step, double mjd);
  // When a recorded flight plays back an event of the vessel's: simulation
  // and event time, its type and text. True when the vessel handled it.
  virtual bool clbkPlaybackEvent(double sim_time, double event_time, const char* event_type,
                                 const char* event);
  // When the renderer makes the vessel's visual: its handle and how many
  // visuals of the vessel exist.
  virtual void clbkVisualCreated(void* visual, int refcount);
  // When the renderer drops the vessel's visual; as clbkVisualCreated.
  virtual void clbkVisualDestroyed(void* visual, int refcount);
  // Each HUD frame of the old drawing interface, on a device context: the HUD
  // mode, the drawing area and the context.
  virtual void clbkDrawHUD(int mode, const HUDPAINTSPEC* spec, HDC hdc);
  // When the attitude thrusters' mode changes: the new mode.
  virtual void clbkRCSMode(int mode);
  // When the aerodynamic controls' mode changes: the new mode's bits.
  virtual void clbkADCtrlMode(unsigned long mode);
  // When the HUD's mode changes: the new mode.
  virtual void clbkHUDMode(int mode);
  // When a multifunction display changes mode: which display, its new mode.
  virtual void clbkMFDMode(int mfd, int mode);
  // When a navigation mode is switched: the mode, and whether it is now on.
  virtual void clbkNavMode(int mode, bool active);
  // When a docking port docks or undocks: the port's index and the mate's
  // handle, null on undocking.
  virtual void clbkDockEvent(int dock, void* mate);
  // Each frame, to move the vessel's animations to the simulation time.
  virtual void clbkAnimate(double sim_time);
  // Each frame while the vessel has the focus, with the whole keyboard state
  // (host/keys.h); non-zero when the vessel took the keys, so the simulator
  // leaves them alone.
  virtual int clbkConsumeDirectKey(char* keyboard_state);
  // For each buffered key event while the vessel has the focus: the key's
  // code, whether it went down (else up), and the keyboard state, 256 bytes
  // indexed by key code, bit 0x80 set while a key is held (host/keys.h).
  // Non-zero when the vessel acted on the key: the simulator then does not.
  virtual int clbkKeyEvent(int key, bool down, char* keyboard_state);
  // When the generic cockpit view is selected; true when the vessel supports
  // it.
  virtual bool clbkLoadGenericCockpit();
  // When a 2D instrument panel is selected: its id; true when the vessel has
  // it.
  virtual bool clbkLoadPanel(int id);
  // A mouse event in a panel area: the area's id, the event, the position in
  // pixels; true when handled.
  virtual bool clbkPanelMouseEvent(int id, int event, int mx, int my);
  // A panel area asks to be redrawn: its id, the event, its surface; true
  // when redrawn.
  virtual bool clbkPanelRedrawEvent(int id, int event, void* surface);
  // When a virtual cockpit position is selected: its id; true when the vessel
  // has it.
  virtual bool clbkLoadVC(int id);
  // A mouse event in a virtual cockpit area: its id, the event, the point hit
  // in the area's frame; true when handled.
  virtual bool clbkVCMouseEvent(int id, int event, VECTOR3& point);
  // A virtual cockpit area asks to be redrawn: its id, the event, its
  // surface; true when redrawn.
  virtual bool clbkVCRedrawEvent(int id, int event, void* surface);
};

// The callbacks VESSEL3 adds after VESSEL2's, in the order of the table.
class OAPIFUNC VESSEL3 : public VESSEL2 {
 public:
  // As VESSEL's.
  VESSEL3(VesselHandle vessel, int flight_model);

  // A mouse event in a panel area, with the context the area was registered
  // with; true when handled.
  virtual bool clbkPanelMouseEvent(int id, int event, int mx, int my, void* context);
  // A panel area asks to be redrawn, with its registration context; true
  // when redrawn.
  virtual bool clbkPanelRedrawEvent(int id, int event, void* surface, void* context);
  // A message of the simulator's with its parameters; what the answer means
  // depends on the message, 0 for one the vessel ignores.
  virtual int clbkGeneric(int message, int prm, void* context);
  // When a 2D panel is selected: its id, the panel's handle and the viewport
  // in pixels; true when the vessel has it.
  virtual bool clbkLoadPanel2D(int id, void* panel, unsigned long viewport_width,
                               unsigned long viewport_height);
  // Each HUD frame, on a surface lent for the call: the HUD mode, the drawing
  // area and the surface. The default draws the simulator's own readout; an
  // override that adds lines calls it first. True when the HUD was drawn.
  virtual bool clbkDrawHUD(int mode, const HUDPAINTSPEC* spec, oapi::Sketchpad* skp);
  // Each HUD frame, to render the HUD into a texture: mode, area, texture.
  virtual void clbkRenderHUD(int mode, const HUDPAINTSPEC* spec, void* texture);
  // When the simulator computes radiation pressure: the momentum flux in,
  // the force and its point of action out, in the simulator's units.
  virtual void clbkGetRadiationForce(const VECTOR3& mflux, VECTOR3& force, VECTOR3& point);

  // VESSEL3 adds overloads; keep VESSEL2's callbacks of the same names visible.
  // These lines stay after the callbacks: Microsoft's C++ ABI places a class's
  // new virtual functions in the order their names first appear in the class,
  // so naming clbkDrawHUD here first would move the Sketchpad clbkDrawHUD
  // ahead of clbkPanelMouseEvent and shift five slots.
  using VESSEL2::clbkDrawHUD;
  using VESSEL2::clbkPanelMouseEvent;
  using VESSEL2::clbkPanelRedrawEvent;
};
