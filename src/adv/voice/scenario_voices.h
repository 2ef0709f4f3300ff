// The scenario's voices: page voices played by character into the voice list, their volumes from
// the character voice table, fades stepped by the frame, the stop request of a new page, the voice
// length query, the lip-sync level, and the background voice channels with their per-frame player.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adv/process/scenario_service_interfaces.h"
#include "adv/voice/back_voice_channel.h"
#include "adv/voice/character_voices.h"
#include "device/sound/ds_sound.h"
#include "platform/counted_ref.h"

// Where voice files come from: the path of a name, whether the file exists, and making a sound of
// it with a gain, through the program's files and the sound device (a test replaces what it needs).
class VoiceFiles {
 public:
  virtual ~VoiceFiles() = default;
  virtual std::string Path(const std::string& name);
  virtual bool Exists(const std::string& path);
  virtual DSSound* Open(const std::string& path, float gain);
};

// A voice name stays inside the voice folder: not absolute, no drive, no ".." part.
bool VoiceNameInFolder(const char* name);

class ScenarioVoices : public VoiceService, public BackVoiceHost {
 public:
  ScenarioVoices();
  ~ScenarioVoices() override;

  // VoiceService
  bool IsAnyVoicePlaying() override;
  bool IsFirstVoicePlaying() override;
  void StopVoices() override { ReleaseAllVoiceSounds(); }
  void ReleaseAllVoiceSounds() override;
  void RequestVoiceStop() override { stopRequest = 1; }
  void UpdateSoundFades(double dt) override;
  void UpdateBackVoices(double dt) override;
  double VoiceTimeLeft() override { return GetVoiceTime(nullptr); }

  // BackVoiceHost
  int VoiceLevel() override;
  bool BackVoiceSetting() override;
  CountedRef<DSSound> OpenLine(const std::string& name, int* percent) override;
  std::vector<DSSound*> PlayingPageVoices() override;

  int GetVoiceVolume(const char* name, bool remember);
  // 0 with no sound when nothing is to be played; E_FAIL when the sound cannot be made.
  HRESULT OpenVoice(const char* name, bool remember, CountedRef<DSSound>* sound, int* percent);
  // 1 when played or nothing was to be played, 0 on failure.
  int PlayVoice(const char* name, bool remember);
  double GetVoiceTime(const char* name);
  // The voice page's test of a character: the row's last voice (its name put in `name`), played
  // once at the volume and switch the row has now, apart from the page's voices (neither the voice
  // list, the auto wait nor the lip sync sees it). Null when the row has no last voice, when it is
  // not to be heard (switched off, at 0, voices off) or when its file does not open.
  CountedRef<DSSound> PlayTestVoice(int row, std::string* name = nullptr);
  bool IsOncePlayVoice(const char* name) { return table.IsOncePlayVoice(name); }
  // The mouth value (0..1) of the last started of the playing voices whose names begin with
  // `prefix`; -1 when none.
  double LipSyncLevel(const char* prefix) override;
  void StopBackVoiceSounds();

  // The script commands.
  bool CmdPlayvoice(const char* name, bool always);
  void CmdStopvoice();
  void CmdFadevoice(int percent, double seconds);
  void CmdBackvoice(int channel, const char* const names[BackVoiceChannel::kMaxNames]);
  void CmdStopbackvoice(int channel);

  // Fades the sound's volume to `target` in 100 steps over `total_ms`, one step per elapsed
  // interval of frame time.
  void StartFade(DSSound* sound, LONG target, DWORD total_ms);
  // Every channel's wait negative: the player looks at them on the next frame.
  void WakeBackVoices();

  CharacterVoices table;
  std::vector<CountedRef<DSSound>> voiceList;
  std::int32_t voiceOnPage = 0;
  std::int32_t stopRequest = 0;
  std::uint8_t replayMark = 0;
  std::int32_t currentVoiceLevel = 0;
  std::map<std::int32_t, std::unique_ptr<BackVoiceChannel>> channels;
  std::unique_ptr<VoiceFiles> files = std::make_unique<VoiceFiles>();
  // Tests may pin the voice level (0..10000); negative: the sound device's voice level.
  int voiceLevelOverride = -1;

 private:
  struct Fade {
    CountedRef<DSSound> sound;
    double interval_ms = 1.0;
    double elapsed_ms = 0.0;
  };
  // Makes the sound of a voice file; with `skip_test` nothing is made (S_OK) while the player skips
  // and the file exists.
  HRESULT OpenVoiceFile(const char* name, bool skip_test, CountedRef<DSSound>* sound);
  std::vector<Fade> fades_;
  // The skip test is treated as off for one `_playvoice` with its flag.
  bool ignore_skipping_ = false;
};
