import { useMemo } from "react";
import { useAppState } from "../hooks/useAppStore.js";
import AssignmentPanel from "./AssignmentPanel.jsx";
import { displaysLabels } from "./displaysTexts.js";
import LayoutCards from "./LayoutCards.jsx";
import MonitorMap from "./MonitorMap.jsx";
import ProfilesPanel from "./ProfilesPanel.jsx";
import "./displays.css";

const selectConfig = (state) => state.config;
const selectStatus = (state) => state.status;
const selectMonitors = (state) => state.monitors;
const selectSelected = (state) => state.selectedMonitor;

// The Displays view. `actions` are the bound displays actions (./displaysActions.js); the
// profile name field's text lives in the shell (`profileName`, `onProfileNameChange`).
export default function DisplaysView({ english, actions, profileName, onProfileNameChange }) {
  const config = useAppState(selectConfig);
  const status = useAppState(selectStatus);
  const monitors = useAppState(selectMonitors);
  const selected = useAppState(selectSelected);
  const labels = useMemo(() => displaysLabels(english), [english]);
  return (
    <div className="displays-view">
      <MonitorMap
        labels={labels}
        config={config}
        status={status}
        monitors={monitors}
        selected={selected}
        onSelect={actions.selectMonitor}
      />
      <LayoutCards labels={labels} layout={config.layout} onChoose={actions.chooseLayout} />
      <ProfilesPanel
        labels={labels}
        english={english}
        config={config}
        name={profileName}
        onNameChange={onProfileNameChange}
        actions={actions}
      />
      <AssignmentPanel
        labels={labels}
        english={english}
        config={config}
        monitors={monitors}
        selected={selected}
        actions={actions}
      />
    </div>
  );
}
